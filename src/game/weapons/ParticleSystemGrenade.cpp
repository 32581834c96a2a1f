/*
 * Creates a grenade at the muzzle, with the muzzle's rotation, and gives it one impulse along the
 * forward axis. The references to the newest grenade and its body are replaced at each launch.
 */
#include "game/weapons/ParticleSystemGrenade.h"

void ParticleSystemGrenade::ParticleSystemAction() { Launch(); }

void ParticleSystemGrenade::Launch() {
    if (createdGrenade) return;
    if (!Grenade || !newPositionEndGun) {
        Debug::LogError("Grenade launch on \"" + gameObject().Path() + "\": Grenade and newPositionEndGun must be set");
        return;
    }
    Transform& muzzle = *newPositionEndGun;
    GameObject* g = Instantiate(*Grenade, muzzle.position(), muzzle.rotation());
    if (!g) return;
    newGrenade = g;
    rbNewGrenade = g->GetComponent<Rigidbody>();
    createdGrenade = true;
    forceIsApplied = false;
    if (rbNewGrenade) {
        // The speed gained is impulse over mass: 0.01 N·s on 0.1 kg gives 0.1 m/s.
        rbNewGrenade->AddForce(muzzle.forward() * deltaForce, ForceMode::Impulse);
        forceIsApplied = true;
    }
    // Each call launches one grenade.
    createdGrenade = false;
}
