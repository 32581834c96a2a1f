#include "game/enemies/EnemyPlaySound.h"
#include "platform/CycleTime.h"

#include <cmath>

void EnemyPlaySound::Start() { animator = GetComponent<Animator>(); }

void EnemyPlaySound::FixedUpdate() {
    Animator* a = animator.Get();
    if (!a) return;
    AnimatorStateInfo current = a->GetCurrentAnimatorStateInfo(0);
    AnimatorStateInfo next = a->GetNextAnimatorStateInfo(0);
    for (const AnimationList& row : animList) {
        AudioSource* sound = row.audioForAnimation.Get();
        if (!sound) continue;
        // During the window of 0.1 after the point the sound restarts on every step; the last
        // restart is the one heard in full.
        if (current.IsName(row.animationName)) {
            double t = current.normalizedTime, n = CycleTime::Index(t, CycleTime::Infinite::BeforeFirst), at = row.percentStart + n;
            if (t >= at && n >= 0 && t <= at + 0.1 && (current.loop || n == 0)) sound->Play();
        }
        if (next.IsName(row.animationName)) {
            double t = next.normalizedTime, at = row.percentStart + CycleTime::Index(t, CycleTime::Infinite::BeforeFirst);
            if (t >= at && t <= at + 0.1) sound->Play();
        }
    }
}
