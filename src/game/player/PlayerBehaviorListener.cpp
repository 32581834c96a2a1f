/*
 * Each fixed step turns body speed, control flags and the rounds in Ammo into one requested
 * behaviour, NextBehavior. Movement is worked out before the action, because the action depends on
 * whether the player is aiming. While CurrentBehavior is Get or Hide the request stands still, and
 * a timer runs until the behaviour falls back to Idle.
 */
#include "game/player/PlayerBehaviorListener.h"

#include <cmath>

#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "platform/Input.h"
#include "platform/Time.h"

using B = PlayerBehavior;

void PlayerBehaviorListener::Start() {
    rgdbFPC = GetComponent<FirstPersonBodyController>();
    playerHealth = GetComponent<Health>();
    MovementStateListener();
}

void PlayerBehaviorListener::FixedUpdate() {
    // A missing Health counts as dead: the step is skipped and the states keep their last values.
    if (!playerHealth || playerHealth->health <= 0) return;
    MovementStateListener();
    ActionListener();
    if (CurrentBehavior != B::Get && CurrentBehavior != B::Hide) {
        // A pending Hide is left alone, so moving or firing cannot replace it.
        if (NextBehavior != B::Hide) SetCurrentBehavior();
    } else {
        Timer += Time::deltaTime;
        if (Timer >= WaitingTimer) {
            Timer = 0;
            CurrentBehavior = B::Idle;
        }
    }
}

void PlayerBehaviorListener::SetCurrentBehavior() {
    NextBehavior = MovementState != B::Run && PlayerAction != B::None ? PlayerAction : MovementState;
}

void PlayerBehaviorListener::MovementStateListener() {
    // Without a body the speed is undefined, which leaves the state as it was.
    float s = rgdbFPC ? rgdbFPC->speedCur : NAN;
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool run = pm && pm->Run;
    bool scope = pm && pm->Scope;
    // The order decides: running beats the sights, and the sights beat walking. Speed 3 gives Run
    // with the run flag, AimingWalk with the sights and Walk with neither; speed 1.5 with neither
    // is still Idle.
    if (run && s > 1) MovementState = B::Run;
    else if (s == 0 && scope) MovementState = B::Aiming;
    else if (s > 0 && scope) MovementState = B::AimingWalk;
    else if (s > 2) MovementState = B::Walk;
    else if (s <= 2) MovementState = B::Idle;
}

void PlayerBehaviorListener::ActionListener() {
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool fire = TouchControls::GetButton("Fire2") || (pm && pm->ShootNow);
    bool reload = pm && pm->Reload;
    bool aiming = MovementState == B::Aiming || MovementState == B::AimingWalk;
    PlayerBehavior previous = PlayerAction;
    if (!Ammo) {
        PlayerAction = B::None;
    } else {
        const WeaponAmmo& a = *Ammo;
        bool loaded = a.Unlimited || a.bulletCount >= 1;
        // Fire outranks the reload button: with 12 of 30 rounds loaded and 60 in Magazine, fire
        // from the hip gives Shot, while reload alone gives Recharge. At 0 rounds, without
        // Unlimited, fire itself asks for Recharge if Magazine holds at least 1.
        if (fire && !aiming && loaded) {
            PlayerAction = B::Shot;
            if (UIManager* ui = UIManager::Instance.Get(); ui && ui->FireHands) ui->FireHands->SetActive(false);
        } else if (fire && !a.Unlimited && a.bulletCount == 0 && a.Magazine >= 1) {
            PlayerAction = B::Recharge;
        } else if (fire && aiming && loaded) {
            PlayerAction = B::AimingShot;
        } else if (fire && aiming && !a.Unlimited && a.bulletCount <= 0 && a.Magazine >= 1) {
            PlayerAction = B::Recharge;
        } else if (reload && !fire && a.Magazine >= 1 && a.bulletCount < a.maximalBulletGun) {
            PlayerAction = B::Recharge;
        } else if ((fire || reload) && !a.Unlimited && a.bulletCount == 0 &&
                   (previous == B::Shot || previous == B::AimingShot) && a.Magazine >= 1) {
            PlayerAction = B::Recharge;
        } else {
            PlayerAction = B::None;
        }
    }
    PlayerPosition = pm && pm->Sit ? B::Sit : B::Stand;
}

void PlayerBehaviorListener::ResetGetHideState() {
    // Zeroed so that the next Get or Hide lasts its full WaitingTimer.
    Timer = 0;
    CurrentBehavior = B::Idle;
}

void PlayerBehaviorListener::SetAmmo(WeaponAmmo* ammo) { Ammo = ammo; }
