#include "game/player/PlayAnimationIdleOther.h"

#include "platform/Time.h"

void PlayAnimationIdleOther::Start() { curAnimator = GetComponent<Animator>(); }

bool PlayAnimationIdleOther::AnimationIsIdle() const {
    return curAnimator && curAnimator->GetCurrentAnimatorStateInfo(0).IsName("BaseLayer.Idle");
}

void PlayAnimationIdleOther::FixedUpdate() {
    if (!curAnimator) return;
    if (AnimationIsIdle()) {
        timer += Time::deltaTime;
    } else {
        curAnimator->ResetTrigger("IdleOther");
        timer = 0;
    }
    // Not reset here: the trigger is set again every step until the hands leave idle.
    if (timer >= timerBettwen) curAnimator->SetTrigger("IdleOther");
}
