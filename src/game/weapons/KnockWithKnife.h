#pragma once
// The knife: what its blade's trigger touches takes damage, but only during the first part of
// each swing.
#include <vector>

#include "game/player/PlBehavior.h"
#include "game/player/PlayerBehaviorControl.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class KnockWithKnife : public Behaviour {
public:
    static inline int NumberBehavior = 2;   // entries of a new Behavior

    Ref<Collider> knifeCollider;            // not consulted
    int Damage = 1;                         // per touch; raised by upgrades
    bool Activate = false;                  // the blade is live
    float percent = 0.5f;                   // the live part of each swing cycle [0, 1]
    Ref<PlayerBehaviorControl> plBehavior;  // the knife model's behaviour control
    std::vector<PlBehavior> Behavior = std::vector<PlBehavior>(static_cast<size_t>(NumberBehavior));   // the swings
    Asset<Prefab> ParticleHited;            // the hit effect

    void ActivateKnockKnife();
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    GS_METHODS(KnockWithKnife, ActivateKnockKnife)
    GS_STATE(KnockWithKnife, Activate)
    GS_FIELDS(KnockWithKnife, knifeCollider, Damage, percent, plBehavior, Behavior, ParticleHited)
};
