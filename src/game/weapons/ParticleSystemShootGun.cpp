/*
 * Ejects a shell through CasingEjector and records in getForce whether rbNewBush is set
 * afterwards. ShowPatron shows or hides the hand's shell to match SecondAction.
 */
#include "game/weapons/ParticleSystemShootGun.h"

#include "game/weapons/CasingEjector.h"

void ParticleSystemShootGun::ParticleSystemAction() {
    createdNewBush = true;
    getForce = false;
    bushClone = CasingEjector::Eject(*this, newBush.get(), newPositionBuh.Get(), movePositionBuh.Get(), deltaForce, rbNewBush);
    getForce = rbNewBush.Get() != nullptr;
}

void ParticleSystemShootGun::ShowPatron() {
    if (PatronMesh) PatronMesh->SetActive(SecondAction);
}
