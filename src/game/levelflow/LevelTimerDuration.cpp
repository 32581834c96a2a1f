/*
 * Finds the HUD's Timer and overwrites its Duration as the level is created. This has to come
 * before Timer::Start, which copies Duration into the time left; a later write would only rescale
 * the bar.
 */
#include "game/levelflow/LevelTimerDuration.h"

#include "game/levelflow/Timer.h"
#include "game/levelflow/UIManager.h"

void LevelTimerDuration::Awake() {
    UIManager* ui = UIManager::Instance.Get();
    Timer* timer = ui && ui->GameTimer ? ui->GameTimer->GetComponent<Timer>() : nullptr;
    if (!timer) {
        Debug::LogError("LevelTimerDuration on \"" + gameObject().Path() +
                        "\": the HUD has no timer (UIManager.GameTimer with a Timer); the level keeps the scene's countdown");
        return;
    }
    if (Duration < 0) {
        Debug::LogWarning("LevelTimerDuration on \"" + gameObject().Path() + "\": Duration " + std::to_string(Duration) +
                          " is negative; using 0");
        Duration = 0;
    }
    timer->Duration = Duration;
}
