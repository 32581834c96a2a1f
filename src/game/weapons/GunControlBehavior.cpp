/*
 * Turns the animator's state into shots: Update runs PlaySound each frame, which matches the
 * playing state against animList and calls ExecuteAction when a shot is due. iteration limits a
 * looping state to one shot per cycle, and secondAction limits each shot to one second action.
 */
#include "game/weapons/GunControlBehavior.h"

#include "game/player/CycleTime.h"

void GunControlBehavior::Start() {
    animator = GetComponent<Animator>();
    Ammo = GetComponent<WeaponAmmo>();
    playerHealth_ = GetComponentInParent<Health>();
}

void GunControlBehavior::Update() {
    // A dead player fires no more.
    if (playerHealth_ && playerHealth_->health <= 0) return;
    PlaySound();
}

void GunControlBehavior::PlaySound() {
    action = false;
    if (!animator) return;
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    float t = info.normalizedTime;
    int k = static_cast<int>(CycleTime::Index(t));
    for (auto& entry : animList) {
        if (!info.IsName(entry.animationName)) continue;
        action = true;
        if (currentAnimation != entry.animationName) {
            iteration = 0;
            currentAnimation = entry.animationName;
        }
        // Skips the second action too, so one left over from the last cycle cannot come early in
        // this one.
        if (t < CycleTime::Point(t, entry.percentStart)) continue;
        // With k and iteration both 2 the shot fires and iteration becomes 3, so later frames of
        // that cycle stay silent.
        if (k >= 0 && info.loop && iteration == k) {
            // One shot per cycle of an automatic weapon.
            iteration = k + 1;
            if (entry.audioForAnimation) entry.audioForAnimation->Play();
            ExecuteAction();
        }
        if (t > CycleTime::Point(t, entry.percentStartSecond) && !secondAction) {
            secondAction = true;
            if (partSysContr) partSysContr->ParticleSystemAction();
        }
        if (!info.loop && k == 0) {
            if (iteration >= 2) iteration = 0;
            if (iteration == 0) {
                iteration = 1;
                if (entry.audioForAnimation) entry.audioForAnimation->Play();
                ExecuteAction();
            }
            // Re-armed for the next time the state starts.
            if (t > 0.9f) iteration = 0;
        }
    }
    // currentAnimation keeps its name here, so re-entering the same state would not reset the
    // count without this.
    if (!action) {
        iteration = 0;
        secondAction = false;
    }
}

void GunControlBehavior::ExecuteAction() {
    if (partSysContr) partSysContr->PlayParticleSystem();
    if (GunConrlSysEnable && gunContrlSys) gunContrlSys->Shot = true;
    // A round in the chamber (or a weapon that needs none) makes a shot; an empty one only cycles.
    const bool round = !Ammo || Ammo->Unlimited || Ammo->bulletCount > 0;
    // Must follow the reading of round, since it changes the count: the last round, bulletCount 1,
    // still raises ShotFired.
    if (Ammo) Ammo->BulletCounter();
    secondAction = false;
    if (round) ShotFired.Invoke();
}

// Sets the flag as well, so PlaySound does not repeat the action for this shot.
void GunControlBehavior::ExecuteSecondAction() {
    secondAction = true;
    if (partSysContr) partSysContr->ParticleSystemAction();
}
