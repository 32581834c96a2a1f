/*
 * Ejects a casing through CasingEjector, then records in forceIsApplid whether rbNewBush is set
 * after the call.
 */
#include "game/weapons/ParticleSystemGun.h"

#include "game/weapons/CasingEjector.h"

void ParticleSystemGun::ParticleSystemAction() {
    createdNewBush = true;
    forceIsApplid = false;
    bushClone = CasingEjector::Eject(*this, newBush.get(), newPositionBuh.Get(), movePositionBuh.Get(), deltaForce, rbNewBush);
    forceIsApplid = rbNewBush.Get() != nullptr;
}
