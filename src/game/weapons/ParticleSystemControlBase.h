#pragma once
// A weapon's effects: the first action of every shot plays the muzzle effect, the second one
// (per kind of weapon) ejects a spent casing or launches a grenade.
#include <vector>

#include "game/player/PlBehavior.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class ParticleSystemControlBase : public Behaviour {
public:
    static inline int NumberBehavior = 1;   // entries of a new Behavior

    bool EnableParticleSystem = false;      // the first action plays PartSystem
    Ref<ParticleSystem> PartSystem;         // the muzzle effect
    std::vector<PlBehavior> Behavior = std::vector<PlBehavior>(static_cast<size_t>(NumberBehavior));   // not consulted

    void PlayParticleSystem();
    virtual void ParticleSystemAction() = 0;

    GS_METHODS(ParticleSystemControlBase, PlayParticleSystem, ParticleSystemAction)
    GS_FIELDS(ParticleSystemControlBase, EnableParticleSystem, PartSystem, Behavior)
};
