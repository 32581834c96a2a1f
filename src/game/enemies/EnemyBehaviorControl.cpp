#include "game/enemies/EnemyBehaviorControl.h"
#include "platform/CycleTime.h"

#include <cmath>

void EnemyBehaviorControl::Start() {
    animator = GetComponent<Animator>();
    CurrentBehavior = EnemyBehaviorList::Idle;
}

void EnemyBehaviorControl::FixedUpdate() { GetCurrentState(); }

void EnemyBehaviorControl::GetCurrentState() {
    Animator* a = animator.Get();
    if (!a) return;
    AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    for (const Behaviors& row : behList) {
        if (!state.IsName(row.animationName)) continue;
        // An infinite time has no play count, so it never lies in the window.
        double t = state.normalizedTime;
        double n = CycleTime::Index(t, CycleTime::Infinite::BeforeFirst);
        bool inWindow = n <= t && t <= n + 0.1;
        if (row.Behavior != CurrentBehavior && inWindow) {
            CurrentBehavior = row.Behavior;
            return;
        }
        if (row.Behavior == CurrentBehavior) return;
        // Another row may name the same state.
    }
}
