/*
 * Maps modes 1 to 4 onto Modes[0] to Modes[3] and switches that one object on; a missing entry is
 * logged and nothing is shown.
 */
#include "game/levelflow/ModeActivate.h"

#include "game/menus/MainMenuController.h"

void ModeActivate::Start() {
    const int mode = MainMenuController::currentModeSelect();
    if (mode < 1 || mode > 4) return;   // the menu's own screens use other values
    if (mode > static_cast<int>(Modes.size()) || !Modes[mode - 1]) {
        Debug::LogError("ModeActivate on \"" + gameObject().Path() + "\": Modes has no object for mode " + std::to_string(mode));
        return;
    }
    Modes[mode - 1]->SetActive(true);
}
