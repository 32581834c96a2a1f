/*
 * Each fixed step copies the holder's CurrentBehavior into nextBehavior; when it differs from
 * currentBehavior, the old trigger is reset and the new one set, both looked up in the holder's
 * behList.
 */
#include "game/enemies/EnemyAnimationControl.h"

namespace {
// TriggerOf returns a reference, so the empty result must be an object that outlives the call.
const std::string kNoTrigger;
}

void EnemyAnimationControl::Start() { enemyBehContr = GetComponent<EnemyBehaviorControl>(); }

void EnemyAnimationControl::FixedUpdate() {
    EnemyBehaviorControl* holder = enemyBehContr.Get();
    if (!holder) return;
    // Sampled once per step: a behaviour set and replaced between two samples fires no trigger.
    nextBehavior = holder->CurrentBehavior;
    ChangingAnimation();
}

const std::string& EnemyAnimationControl::TriggerOf(EnemyBehaviorList behavior) const {
    if (EnemyBehaviorControl* holder = enemyBehContr.Get())
        for (const auto& row : holder->behList)
            if (row.Behavior == behavior) return row.triggerName;
    return kNoTrigger;
}

std::string EnemyAnimationControl::FindTriggerAnimation(EnemyBehaviorList behavior) const {
    return TriggerOf(behavior);
}

void EnemyAnimationControl::ChangingAnimation() {
    if (currentBehavior == nextBehavior) return;
    EnemyBehaviorControl* holder = enemyBehContr.Get();
    Animator* animator = holder ? holder->animator.Get() : nullptr;
    // A behaviour without a row has the empty trigger, which starts nothing; the behaviour still
    // advances so the change is not retried.
    if (animator) animator->ResetTrigger(TriggerOf(currentBehavior));
    currentBehavior = nextBehavior;
    if (animator) animator->SetTrigger(TriggerOf(nextBehavior));
}
