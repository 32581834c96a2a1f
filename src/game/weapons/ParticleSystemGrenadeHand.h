#pragma once
// The hand grenade's effects: the second action of a throw sends a grenade with a fuse.
#include "game/weapons/ParticleSystemGrenade.h"
#include "game/weapons/WeaponAmmo.h"

class ParticleSystemGrenadeHand : public ParticleSystemGrenade {
public:
    Ref<WeaponAmmo> Ammo;   // not consulted

    GS_FIELDS_BASE(ParticleSystemGrenadeHand, ParticleSystemGrenade, Ammo)
};
