#pragma once
// A flashlight switched on and off by the virtual button "SpotOn".
#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class SpotLightOnOff : public Behaviour {
public:
    Ref<Light> spotLight;
    Ref<AudioSource> soundClick;

    void OnOffLight();
    void Update() override;

    GS_METHODS(SpotLightOnOff, OnOffLight)
    GS_FIELDS(SpotLightOnOff, spotLight, soundClick)
};
