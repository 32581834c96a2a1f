/*
 * Runs the countdown as a routine that shows the time left, takes off one second and waits, until
 * the count falls below zero and OnEnd ends the level. Start and Being both set remainingDuration
 * before launching the routine, which reads its state from the fields at each turn.
 */
#include "game/levelflow/Timer.h"

#include <algorithm>
#include <cstdio>

#include "game/levelflow/ChaptersScripts.h"
#include "game/menus/MainMenuController.h"

void Timer::Start() {
    if (MainMenuController::currentModeSelect() == 3) {
        Duration = FreeModeDuration;
        remainingDuration = FreeModeDuration;
    } else {
        remainingDuration = Duration;
    }
    started_ = true;
    StartRoutine(UpdateTimer());
}

void Timer::OnPointerClick(const PointerEventData&) { Pause = !Pause; }

void Timer::Being(int Second) {
    remainingDuration = Second;
    started_ = true;
    StartRoutine(UpdateTimer());
}

Routine Timer::UpdateTimer() {
    // Zero is still shown for a second: a Duration of 2 displays 00:02, 00:01 and 00:00, then
    // leaves the loop at -1.
    while (remainingDuration >= 0) {
        if (!Pause) {
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d", remainingDuration / 60, remainingDuration % 60);
            if (uiText) uiText->text = text;
            if (uiFill)
                uiFill->fillAmount =
                    Duration == 0 ? 0.0f : std::clamp(static_cast<float>(remainingDuration) / Duration, 0.0f, 1.0f);
            remainingDuration -= 1;
            co_await Wait(1);
        }
        co_await NextFrame();
    }
    OnEnd();
}

float Timer::ShareUsed() const {
    if (!started_) return 0.0f;
    // The finished routine leaves remainingDuration at -1. The zero test also protects the
    // division below, where 225 left of 300 gives 0.25.
    if (Duration <= 0 || remainingDuration < 0) return 1.0f;
    return std::clamp(static_cast<float>(Duration - remainingDuration) / Duration, 0.0f, 1.0f);
}

void Timer::OnEnd() {
    if (TimeFinish) TimeFinish->SetActive(true);
    if (ChaptersScripts::Instance) ChaptersScripts::Instance->GameOver();
    else Debug::LogError("Timer: the time ran out but there is no ChaptersScripts to end the level");
    Debug::Log("End");
}
