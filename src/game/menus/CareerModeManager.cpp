/*
 * Publishes the instance and clears the shared chapter and level to 0.
 */
#include "game/menus/CareerModeManager.h"

Ref<CareerModeManager> CareerModeManager::Instance;

void CareerModeManager::Awake() {
    Instance = this;
    LevelChoice::Current().currentChapter = 0;
    LevelChoice::Current().currentLevel = 0;
}
