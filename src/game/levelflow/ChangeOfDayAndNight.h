#pragma once
// The level's day and night, switched by the virtual-input buttons "Day" and "Night": the sun
// light on or off, this object (the sky's pivot) turned, and the ambient and reflected light. A
// level chooses its own time of day at its start (`startAtNight`); the buttons still switch it.
#include "platform/Render.h"
#include "platform/Scene.h"

class ChangeOfDayAndNight : public Behaviour {
public:
    Ref<Light> dirLight;        // the level's directional light
    bool startAtNight = false;  // the level opens at night (else the light stays as it is)

    void Start() override;
    void FixedUpdate() override;

    GS_FIELDS(ChangeOfDayAndNight, dirLight, startAtNight)

private:
    void SetLighting(bool day);
};
