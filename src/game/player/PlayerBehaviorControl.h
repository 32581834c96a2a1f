#pragma once
// On each weapon's hands model: turns the requested behaviour into triggers of the model's
// animation controller, lets listed animations play almost out before anything interrupts them,
// cancels shot and reload triggers once they have become pointless, and reports the behaviour it
// accepted back to the listener.
#include <string>
#include <vector>

#include "game/player/PlayerBehavior.h"
#include "game/player/PlayerBehaviorListener.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

class PlayerBehaviorControl : public Behaviour {
public:
    // One row of the trigger table.
    struct structTrigger {
        std::string TriggerName = "None";     // the trigger that starts this behaviour's animation
        std::string AnimationName = "None";   // the state that shows this behaviour is playing
        PlayerBehavior Behavior = PlayerBehavior::None;
        bool enableAmmo = false;      // needs a loaded round; with none the request plays "Idle"
        bool enableMagazine = false;  // kept with the row; nothing reads it
        bool chargingLimit = false;   // a reload, cancelled once the magazine holds maximalBulletGun

        structTrigger() = default;
        structTrigger(std::string triggerName, std::string animationName, PlayerBehavior behavior)
            : TriggerName(std::move(triggerName)), AnimationName(std::move(animationName)), Behavior(behavior) {}

        GS_RECORD(PlayerBehaviorControl::structTrigger, TriggerName, AnimationName, Behavior, enableAmmo,
                  enableMagazine, chargingLimit)
    };

    static inline int NumberTriggers = 11;   // rows of a new table

    Ref<Animator> CurAnimator;                 // the model's controller, from the same object
    Ref<PlayerBehaviorListener> plrBehavior;   // the player's listener (setting)
    std::string NameAnimationBlocking;         // the blocking state being waited for
    Ref<WeaponAmmo> Ammo;                      // the model's rounds, from the same object
    std::vector<structTrigger> Triggers = std::vector<structTrigger>(static_cast<size_t>(NumberTriggers));
    bool ChangeBehaviorBlock = false;          // a listed state plays and must not be cut yet
    std::vector<std::string> BlockedAnimation; // states that block changes until almost finished

    // The row whose state is playing (the last such row), or the empty row.
    const structTrigger& GetCurrentBehavior() const;
    // The first row of the requested behaviour, or the empty row.
    const structTrigger& GetNextBehavior() const;
    void SetNewBehavior();
    void StopCurAnimation();

    void Start() override;
    void Update() override;

    static const structTrigger& EmptyRow();

    GS_METHODS(PlayerBehaviorControl, SetNewBehavior, StopCurAnimation)
    GS_STATE(PlayerBehaviorControl, NameAnimationBlocking, ChangeBehaviorBlock)
    GS_FIELDS(PlayerBehaviorControl, CurAnimator, plrBehavior, Ammo, Triggers, BlockedAnimation)

private:
    void ApplyChange(const structTrigger& cur, const structTrigger& next);
    bool Ready() const;
};
