/*
 * Keeps the run's one choice in a function-local static, built on first use, moves it on after a
 * won level and derives the free-mode index.
 */
#include "game/menus/LevelChoice.h"

#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

LevelChoice& LevelChoice::Current() {
    static LevelChoice choice;
    return choice;
}

void LevelChoice::AdvanceToNextLevel() {
    if (currentModeSelect == static_cast<int>(GameMode::Career) && currentLevel >= LevelsPerChapter) {
        ++currentChapter;
        currentLevel = 1;
        return;
    }
    ++currentLevel;
}

int LevelChoice::FreeModeLevelIndex() { return PrefKeys::ReadCount(PrefKeys::FreeModeSet) - 1; }
