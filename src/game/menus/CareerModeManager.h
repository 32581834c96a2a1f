#pragma once
// Owns the chosen career chapter and level (or flying/transport level); the values live in
// LevelChoice so they stay readable after the menu scene is gone.
#include "game/menus/LevelChoice.h"
#include "platform/Scene.h"

class CareerModeManager : public Behaviour {
public:
    static Ref<CareerModeManager> Instance;

    static int& currentChapter() { return LevelChoice::Current().currentChapter; }
    static int& currentLevel() { return LevelChoice::Current().currentLevel; }

    void Awake() override;

    GS_FIELDS(CareerModeManager)
};
