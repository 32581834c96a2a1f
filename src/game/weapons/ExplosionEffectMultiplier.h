#pragma once
// Starts an explosion effect, scaled: bigger, faster and a little longer-lived particles for a
// bigger blast.
#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class ExplosionEffectMultiplier : public Behaviour {
public:
    float multiplier = 1;             // scales size and speed; lifetime by half as much [> 0]
    Ref<AudioSource> soundExplosion;

    void ExecPartSystem();

    GS_METHODS(ExplosionEffectMultiplier, ExecPartSystem)
    GS_FIELDS(ExplosionEffectMultiplier, multiplier, soundExplosion)
};
