/*
 * Shows the loading screen, then counts x up to 100 in fixed steps, mirrors it in the text and
 * bar, and loads the scene.
 */
#include "game/menus/Loading.h"

#include <charconv>

namespace {
// The shortest decimal text that reads back as the same float: "1", "2", "3.3333333".
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so r.ptr marks the end.
    return std::string(buf, r.ptr);
}
} // namespace

void Loading::LoadScene(int sceneNum) {
    if (LodindScreen) LodindScreen->SetActive(true);
    StartRoutine(LoadingRoutine(sceneNum));
}

Routine Loading::LoadingRoutine(int sceneNum) {
    float x = 0;
    for (;;) {
        co_await FixedStep();
        // With waitTime 2 each step adds 0.5, so the bar takes 200 steps.
        x += 1 / waitTime;
        if (Percentage) Percentage->text = FloatText(x) + " %";
        if (Fill) Fill->fillAmount = x / 100;
        if (x >= 100) {
            SceneManager::LoadScene(sceneNum);
            co_return;
        }
    }
}
