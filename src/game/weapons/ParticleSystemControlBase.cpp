/*
 * Plays the muzzle effect only when it is enabled and set.
 */
#include "game/weapons/ParticleSystemControlBase.h"

void ParticleSystemControlBase::PlayParticleSystem() {
    if (EnableParticleSystem && PartSystem) PartSystem->Play();
}
