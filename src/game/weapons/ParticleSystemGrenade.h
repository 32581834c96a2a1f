#pragma once
// The grenade launcher's effects: the second action of a shot launches a grenade that bursts
// on contact.
#include "game/weapons/ParticleSystemControlBase.h"
#include "platform/Physics.h"

class ParticleSystemGrenade : public ParticleSystemControlBase {
public:
    Ref<Transform> newPositionEndGun;   // the muzzle: where the grenade starts and the way it flies
    Asset<Prefab> Grenade;              // the grenade
    float deltaForce = 0.01f;           // the launch impulse along the muzzle's forward axis [N·s]
    float timeBetween = 0.1f;           // not consulted
    float timer = 0;                    // not consulted
    Ref<Rigidbody> rbNewGrenade;
    Ref<GameObject> newGrenade;
    bool createdGrenade = false;
    bool forceIsApplied = false;

    void ParticleSystemAction() override;

    GS_STATE(ParticleSystemGrenade, createdGrenade, forceIsApplied)
    GS_FIELDS_BASE(ParticleSystemGrenade, ParticleSystemControlBase, newPositionEndGun, Grenade, deltaForce,
                   timeBetween, timer)

protected:
    // One grenade from the template at the muzzle, pushed along it.
    void Launch();
};
