#pragma once
// The player's choice of mode, chapter and level, carried from the menu scene to the level
// scene. The menu's components own it (they reset it when the menu scene is entered again);
// it outlives them so the level scene, and its restart and next-level reloads, read the same
// values after the menu scene is gone.
#include <string>

enum class GameMode : int {
    None = 0,
    Career = 1,      // chapters of 10 levels
    Flying = 2,
    FreeMode = 3,    // a map from a list, no level list
    Transport = 4,
    Shop = 10,       // the weapon shop opened from the main panel; no level follows
};

struct LevelChoice {
    int currentModeSelect = 0;   // a GameMode code; 0 until a mode is chosen
    int currentChapter = 0;      // 1-based career chapter
    int currentLevel = 0;        // 1-based level in the chapter or in the flying/transport list; 0 none
    // Why the chosen level could not be built in the level scene (the content lacks it, or its
    // objectives); empty while it could. A level run from the command line ends on it at once.
    std::string levelMissing;

    static constexpr int LevelsPerChapter = 10;

    // The one record of this run.
    static LevelChoice& Current();
    void Reset() { *this = LevelChoice{}; }

    // The next level's choice after a won level: level 10 of a career chapter leads to level 1
    // of the next chapter; other modes simply count on.
    void AdvanceToNextLevel();
    // The level object (and level data) index the free mode creates: "FreeModeSet" - 1.
    static int FreeModeLevelIndex();
};
