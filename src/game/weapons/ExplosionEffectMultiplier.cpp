/*
 * Plays the sound, then scales and restarts the particle systems below; scaling is done in place
 * and compounds, so call it once per instance.
 */
#include "game/weapons/ExplosionEffectMultiplier.h"

void ExplosionEffectMultiplier::ExecPartSystem() {
    if (soundExplosion) soundExplosion->Play();
    // A multiplier of 2 gives 1.5.
    float lifetime = multiplier + (1 - multiplier) * 0.5f;
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) {
        p->startSize.min *= multiplier;
        p->startSize.max *= multiplier;
        p->startSpeed.min *= multiplier;
        p->startSpeed.max *= multiplier;
        p->startLifetime.min *= lifetime;
        p->startLifetime.max *= lifetime;
        p->Clear();
        p->Play();
    }
}
