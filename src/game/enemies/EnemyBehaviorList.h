#pragma once
// The behaviours an enemy can be in. The decision component writes one each fixed step; the
// behaviour holder turns each change into an animation trigger.
#include <cstdint>

#include "platform/Fields.h"

namespace EnemyBehavior {

enum class EnemyBehaviorList : int32_t {
    None = 0,             // no behaviour yet
    Idle = 1,
    IdleOther = 2,        // the alternative idle, after a long idle
    Walk = 3,
    Run = 4,              // moving faster than the run threshold
    Attack1 = 5,
    Attack2 = 6,
    Attack3 = 7,
    GetHit = 8,
    Jump = 9,             // never chosen by the game's code; usable in a table
    Shout = 10,           // every fifth attack choice
    Dead = 11,
    DistanceAttack = 12,  // ranged attack
};

GS_ENUM_NAMES(EnemyBehaviorList, None, Idle, IdleOther, Walk, Run, Attack1, Attack2, Attack3, GetHit, Jump, Shout,
              Dead, DistanceAttack)

} // namespace EnemyBehavior

using EnemyBehavior::EnemyBehaviorList;
