/*
 * Button states and the body's speed go in once per fixed step, and one request, NextBehavior,
 * comes out for the hands to play. Movement is settled first, because the action depends on
 * whether the player is aiming; then the two are merged. The answer returns in CurrentBehavior,
 * written by the hands' animation code: it shows that a reload was taken, and Get or Hide there
 * starts a timed wait during which NextBehavior is left alone.
 */
#include "game/player/PlayerBehaviorListener.h"

#include <cmath>

#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

using B = PlayerBehavior;

void PlayerBehaviorListener::Start() {
    rgdbFPC = GetComponent<FirstPersonBodyController>();
    playerHealth = GetComponent<Health>();
    autoReload = Prefs::GetInt(PrefKeys::AutoReload, PrefKeys::AutoReloadDefault) != 0;
    MovementStateListener();
}

void PlayerBehaviorListener::FixedUpdate() {
    if (!playerHealth || playerHealth->health <= 0) return;
    MovementStateListener();
    ActionListener();
    if (CurrentBehavior != B::Get && CurrentBehavior != B::Hide) {
        // A Hide request is not overwritten here, so it stays up until the hands have accepted it.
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
    // Running masks the action without clearing it: Walk with Shot asks for Shot, Run with Shot
    // asks for Run. A reload press therefore waits until the run ends, while a kept shot may
    // expire first.
    NextBehavior = MovementState != B::Run && PlayerAction != B::None ? PlayerAction : MovementState;
}

void PlayerBehaviorListener::MovementStateListener() {
    // Without a body the speed is undefined, which leaves the state as it was.
    float s = rgdbFPC ? rgdbFPC->speedCur : NAN;
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool run = pm && pm->Run;
    bool scope = pm && pm->Scope;
    // The limits apply to a squared speed: 1 is 1 m/s, but 2 is about 1.4 m/s. Running is tested
    // first and so wins over the sights.
    if (run && s > 1) MovementState = B::Run;
    else if (s == 0 && scope) MovementState = B::Aiming;
    else if (s > 0 && scope) MovementState = B::AimingWalk;
    else if (s > 2) MovementState = B::Walk;
    else if (s <= 2) MovementState = B::Idle;
}

void PlayerBehaviorListener::TakePresses(bool fire, bool reload) {
    const bool fireDown = fire && !fireWasHeld_, reloadDown = reload && !reloadWasHeld_;
    // Updated even with no weapon, so a button already held when one arrives is not taken for a
    // new press.
    fireWasHeld_ = fire;
    reloadWasHeld_ = reload;
    if (Ammo != pressAmmo_) {
        // A weapon change drops what was pressed for the weapon put away.
        if (reloadPressed || shotPressed) refusal = "weapon change";
        // This comes before the new press is looked at, so a press made in the very step of the
        // change counts for the new weapon.
        reloadPressed = shotPressed = false;
        pressAmmo_ = Ammo;
    }
    if (!Ammo) return;
    const WeaponAmmo& a = *Ammo;
    const bool empty = !a.Unlimited && a.bulletCount <= 0;
    if (reloadDown || (fireDown && empty)) {
        if (!reloadDown && !autoReload) refusal = "automatic reload off";
        else reloadPressed = true;
    }
    if (fireDown && !empty && !a.Unlimited) {
        shotPressed = true;
        // The count at the press is the proof of firing: pressed at 5 rounds, the shot is done
        // once the count is no longer 5. Another press restarts both the count and the wait.
        shotRounds_ = a.bulletCount;
        shotWaited_ = 0;
    }
    // Each waiting press is taken by the hands or refused by a rule.
    if (reloadPressed) {
        if (CurrentBehavior == B::Recharge) reloadPressed = false;
        else if (a.Magazine < 1) reloadPressed = false, refusal = "no spare magazine";
        else if (a.bulletCount >= a.maximalBulletGun) reloadPressed = false, refusal = "magazine full";
    }
    if (shotPressed) {
        shotWaited_ += Time::deltaTime;
        if (a.bulletCount != shotRounds_) shotPressed = false;   // a round went (or a reload came first)
        else if (empty) shotPressed = false, refusal = "magazine empty";
        else if (shotWaited_ > ShotBuffer) shotPressed = false, refusal = "too late";
    }
}

void PlayerBehaviorListener::ActionListener() {
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool held = TouchControls::GetButton("Fire2") || (pm && pm->ShootNow);
    bool reloadHeld = pm && pm->Reload;
    // Must run before the flags below are formed, since it can both add and drop waiting presses.
    TakePresses(held, reloadHeld);
    // A kept press counts as held until it is taken.
    bool fire = held || shotPressed;
    bool reload = reloadHeld || reloadPressed;
    // Fire reloads an empty gun only when the player wants it so.
    bool fireReloads = held && autoReload;
    bool aiming = MovementState == B::Aiming || MovementState == B::AimingWalk;
    PlayerBehavior previous = PlayerAction;
    if (!Ammo) {
        PlayerAction = B::None;
    } else {
        const WeaponAmmo& a = *Ammo;
        bool loaded = a.Unlimited || a.bulletCount >= 1;
        if (fire && !aiming && loaded) {
            PlayerAction = B::Shot;
            if (UIManager* ui = UIManager::Instance.Get(); ui && ui->FireHands) ui->FireHands->SetActive(false);
        } else if (fireReloads && !a.Unlimited && a.bulletCount == 0 && a.Magazine >= 1) {
            PlayerAction = B::Recharge;
        } else if (fire && aiming && loaded) {
            PlayerAction = B::AimingShot;
        } else if (fireReloads && aiming && !a.Unlimited && a.bulletCount <= 0 && a.Magazine >= 1) {
            // Fire wins over the reload button while rounds are left, as this case needs fire
            // released.
            PlayerAction = B::Recharge;
        } else if (reload && !fire && a.Magazine >= 1 && a.bulletCount < a.maximalBulletGun) {
            PlayerAction = B::Recharge;
        } else if ((fireReloads || reload) && !a.Unlimited && a.bulletCount == 0 &&
                   (previous == B::Shot || previous == B::AimingShot) && a.Magazine >= 1) {
            PlayerAction = B::Recharge;
        } else {
            PlayerAction = B::None;
        }
    }
    PlayerPosition = pm && pm->Sit ? B::Sit : B::Stand;
}

// Ends a Get or Hide at once: Idle lets the hands accept requests again, and the zeroed timer
// gives the next one its full length.
void PlayerBehaviorListener::ResetGetHideState() {
    Timer = 0;
    CurrentBehavior = B::Idle;
}

// Presses waiting for the old weapon are dropped at the next TakePresses, which notices the
// different pointer; with null, the action becomes None.
void PlayerBehaviorListener::SetAmmo(WeaponAmmo* ammo) { Ammo = ammo; }
