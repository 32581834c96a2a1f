/*
 * Sounds when the animation's cycle number equals iterator, then moves iterator one past it so the
 * rest of that cycle is silent.
 */
#include "game/weapons/SelectWeapon.h"

#include "platform/CycleTime.h"

void SelectWeapon::Start() { plAnimator = GetComponent<Animator>(); }

void SelectWeapon::FixedUpdate() {
    if (!plAnimator) return;
    AnimatorStateInfo info = plAnimator->GetCurrentAnimatorStateInfo(0);
    if (!info.IsName(AnimationName)) {
        iterator = 0;
        return;
    }
    int k = static_cast<int>(CycleTime::Index(info.normalizedTime));
    if (iterator == k) {
        if (sound) sound->Play();
        iterator = k + 1;
    }
}
