#pragma once
// Plays the hands' idle variation after they have stood idle for a while.
#include "platform/Animation.h"
#include "platform/Scene.h"

class PlayAnimationIdleOther : public Behaviour {
public:
    float timer = 0;            // seconds idle so far
    float timerBettwen = 5;     // seconds of idle before the variation [s, >= 0]
    Ref<Animator> curAnimator;  // the same object's controller

    bool AnimationIsIdle() const;

    void Start() override;
    void FixedUpdate() override;

    GS_STATE(PlayAnimationIdleOther, timer)
    GS_FIELDS(PlayAnimationIdleOther, timerBettwen)
};
