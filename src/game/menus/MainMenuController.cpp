#include "game/menus/MainMenuController.h"

Ref<MainMenuController> MainMenuController::Instance;

void MainMenuController::Awake() {
    Instance = this;
    // Entering the menu starts a new choice.
    LevelChoice::Current().currentModeSelect = 0;
}
