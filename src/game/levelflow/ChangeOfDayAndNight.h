#pragma once
// The level's day and night, switched by the virtual-input buttons "Day" and "Night": the sun
// light on or off, this object (the sky's pivot) turned, and the ambient and reflected light.
#include "platform/Render.h"
#include "platform/Scene.h"

class ChangeOfDayAndNight : public Behaviour {
public:
    Ref<Light> dirLight;   // the level's directional light

    void FixedUpdate() override;

    GS_FIELDS(ChangeOfDayAndNight, dirLight)

private:
    void SetLighting(bool day);
};
