#pragma once
// The player's behaviours: what the input asks for, how the body moves, the posture, and what
// the weapon in hand has accepted all use this one list.
#include <cstdint>

#include "platform/Fields.h"

namespace BehaviorList {

enum class PlayerBehavior : int32_t {
    None = 0,         // no behaviour, no request
    Idle = 1,         // standing still, weapon ready
    Walk = 2,
    Run = 3,
    Shot = 4,         // firing from the hip
    Recharge = 5,     // reloading
    Aiming = 6,       // through the sights, not moving
    AimingShot = 7,   // firing while aiming
    AimingWalk = 8,   // aiming while moving
    Get = 9,          // taking the weapon out
    Hide = 10,        // putting the weapon away
    IdleOther = 11,   // idle variation
    Stand = 12,       // posture: standing
    Sit = 13,         // posture: crouched
};

GS_ENUM_NAMES(PlayerBehavior, None, Idle, Walk, Run, Shot, Recharge, Aiming, AimingShot, AimingWalk, Get, Hide,
              IdleOther, Stand, Sit)

} // namespace BehaviorList

using BehaviorList::PlayerBehavior;
