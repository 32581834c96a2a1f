#pragma once
// The level countdown on the HUD: minutes and seconds with a shrinking bar. Its end loses the
// level (in free mode, 20 minutes, it is the normal end of the round). Starts when its object is
// first shown; a tap pauses and resumes it. Counts in game time, so pausing the game stops it.
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class Timer : public Behaviour, public IPointerClickHandler {
public:
    Ref<GameObject> TimeFinish;   // shown when the time has run out
    Ref<Image> uiFill;            // fill = fraction of time left
    Ref<Text> uiText;             // "mm:ss"
    int Duration = 300;           // length of the countdown [s, >= 0]; 1200 in free mode
    int remainingDuration = 0;    // time left [s]
    bool Pause = false;           // the countdown stands still

    static constexpr int FreeModeDuration = 1200;

    void Start() override;
    void OnPointerClick(const PointerEventData& e) override;
    void Being(int Second);
    void OnEnd();
    // The share of the countdown used so far [0, 1]: 0 before it starts, 1 once it ran out (and
    // for a countdown of 0 s). The defeat's consolation prize is paid in this proportion.
    float ShareUsed() const;

    GS_METHODS(Timer, Being, OnEnd)
    GS_FIELDS(Timer, TimeFinish, uiFill, uiText, Duration, remainingDuration, Pause)

private:
    Routine UpdateTimer();
    bool started_ = false;        // a countdown routine has started
};
