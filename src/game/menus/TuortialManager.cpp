/*
 * Walks the player through the controls in the order run, SwitchGun, firebutton. Start hides the
 * buttons, tuortialClick opens the first step, and each later step hides the marker before it and
 * reveals the next control. Once the stored flag is set, Start and tuortialClick do nothing.
 */
#include "game/menus/TuortialManager.h"

#include "platform/Prefs.h"

namespace {
void Show(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
void ShowEntry(const std::vector<Ref<GameObject>>& list, size_t i, bool show) {
    if (i < list.size()) Show(list[i], show);
    else Debug::LogError("TuortialManager: Destination has no entry " + std::to_string(i));
}
} // namespace

void TuortialManager::Start() {
    if (Prefs::GetInt(PrefebTuortial, 0) != 0) return;
    for (const auto& b : GameButtons) Show(b, false);
}

void TuortialManager::tuortialClick() {
    if (Prefs::GetInt(PrefebTuortial, 0) != 0) return;
    Show(JoyStick, false);
    TuortialStart(TuortialButton::run);
}

void TuortialManager::TuortialStart(TuortialButton ButtonName) {
    switch (ButtonName) {
    case TuortialButton::run:
        Show(Run, true);
        ShowEntry(Destination, 0, true);
        break;
    case TuortialButton::SwitchGun:
        ShowEntry(Destination, 0, false);
        Show(SwitchGun, true);
        ShowEntry(Destination, 1, true);
        break;
    case TuortialButton::firebutton:
        ShowEntry(Destination, 1, false);
        Show(firebutton, true);
        Finish();
        break;
    case TuortialButton::joystick: break;
    }
}

void TuortialManager::Finish() {
    for (const auto& b : GameButtons) Show(b, true);
    // The flag is written only here, so a tutorial left halfway starts over next time.
    Prefs::SetInt(PrefebTuortial, 1);
}
