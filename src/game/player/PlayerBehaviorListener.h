#pragma once
// Turns the player's controls into the behaviour the weapon in hand is asked to play, once per
// fixed step: the requested action, the movement state and the posture, and from the first two
// `NextBehavior`. It also times how long taking a weapon out or putting it away lasts.
#include "game/player/FirstPersonBodyController.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehavior.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Scene.h"

#include <string>

class PlayerBehaviorListener : public Behaviour {
public:
    PlayerBehavior PlayerAction = PlayerBehavior::None;     // None, Shot, AimingShot or Recharge
    PlayerBehavior MovementState = PlayerBehavior::None;    // Idle, Walk, Run, Aiming or AimingWalk
    PlayerBehavior PlayerPosition = PlayerBehavior::None;   // Stand or Sit
    PlayerBehavior CurrentBehavior = PlayerBehavior::None;  // what the weapon in hand accepted
    PlayerBehavior NextBehavior = PlayerBehavior::None;     // what it is asked to play
    Ref<FirstPersonBodyController> rgdbFPC;                 // the body, from the same object
    float WaitingTimer = 1;                                 // how long Get and Hide last [s, >= 0]
    float Timer = 0;                                        // time spent so far in Get or Hide [s]
    Ref<WeaponAmmo> Ammo;                                   // the weapon in hand's rounds
    Ref<Health> playerHealth;                               // from the same object

    // A press is never lost: a tap of reload (or of fire on an empty magazine) that the hands
    // cannot take yet waits until they take it or a rule refuses it, and a tap of fire while a
    // shot still plays is kept for the next one. `refusal` names the rule that last refused one.
    static constexpr float ShotBuffer = 0.35f;   // a kept shot waits at most this long [s]
    bool reloadPressed = false;                  // a reload press waits for the hands
    bool shotPressed = false;                    // a fire press waits for the next shot
    bool autoReload = true;                      // fire on an empty magazine reloads (stored "AutoReload")
    std::string refusal;                         // "magazine full", "no spare magazine", "too late", ...

    void Start() override;
    void FixedUpdate() override;

    void MovementStateListener();
    void ActionListener();
    // The NextBehavior rule on its own: any action but while running; else the movement state.
    void SetCurrentBehavior();
    void ResetGetHideState();
    void SetAmmo(WeaponAmmo* ammo);

private:
    void TakePresses(bool fire, bool reload);
    bool fireWasHeld_ = false, reloadWasHeld_ = false;
    Ref<WeaponAmmo> pressAmmo_;   // the weapon the waiting presses were made for
    int shotRounds_ = 0;          // rounds loaded when the kept shot was pressed
    float shotWaited_ = 0;        // how long the kept shot has waited [s]

public:
    GS_METHODS(PlayerBehaviorListener, MovementStateListener, ActionListener, SetCurrentBehavior, ResetGetHideState)
    GS_STATE(PlayerBehaviorListener, PlayerAction, MovementState, PlayerPosition, CurrentBehavior, NextBehavior,
             rgdbFPC, Timer, Ammo, playerHealth)
    GS_FIELDS(PlayerBehaviorListener, WaitingTimer)
};
