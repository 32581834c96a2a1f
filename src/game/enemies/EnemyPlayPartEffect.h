#pragma once
// Plays an enemy's particle effects during set parts of listed animation states (the spit of a
// ranged attack, dust of a stomp), and stops them all for good when the enemy dies.
#include <string>
#include <vector>

#include "game/enemies/EnemyHealth.h"
#include "platform/Animation.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class EnemyPlayPartEffect : public Behaviour {
public:
    struct AnimationList {
        std::string animationName;   // a state of the enemy's controller
        float percentStart = 0;      // point of each play at which the effect starts [0, 1]
        float percentStop = 0;       // point of each play at which it stops [0, 1]
        Ref<ParticleSystem> partSys;
        GS_RECORD(EnemyPlayPartEffect::AnimationList, animationName, percentStart, percentStop, partSys)
    };

    static inline int numAnimation = 1;   // rows a new component starts with

    Ref<Animator> animator;
    int nI = 0;                           // the play count at which a looping effect was last started (all rows)
    Ref<EnemyHealth> EnmHealth;
    std::vector<AnimationList> animList = std::vector<AnimationList>(static_cast<size_t>(numAnimation));

    void FixedUpdate() override;

    GS_STATE(EnemyPlayPartEffect, nI)
    GS_FIELDS(EnemyPlayPartEffect, animator, EnmHealth, animList)

private:
    void CheckRows();
    bool EnemyDeath = false;
};
