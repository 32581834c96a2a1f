#pragma once
// Every level this build ships, read from the level scene's own data (content/scenes/level.json):
// the mode objects of its `ModeActivate` in mode order (entry i is mode code i + 1), the career
// mode's chapters from its `CarrersModeScript`, and each chapter's or mode's `ChaptersScripts`
// template list (entry n - 1 is level n). A level added there is picked up here without a
// hand-written list: the economy's test and the all-levels bot run both walk this.
//
// Each level also brings what its template says about the economy and the clock: the prize
// added to a victory (`LvLManager.LevelPrize`, `GemsPrize`) and the countdown length
// (`LevelTimerDuration.Duration`).
#include <string>
#include <vector>

struct ShippedLevel {
    int mode = 0;          // 1 career, 2 flying, 3 free mode, 4 transport
    int chapter = 0;       // career chapter [1, ...]; 0 outside the career
    int level = 0;         // level in the chapter or mode, or the free-mode map [1, ...]
    std::string templatePath;   // the level template's content path
    int levelPrize = 0;    // coins added to a victory's draw
    int gemsPrize = 0;     // gems added to a victory's draw
    int duration = 0;      // the level's countdown [s]; 0 when the template gives none

    // "career 2-7", "flying 3", "transport 10", "free 2": how tables and messages name it.
    std::string Name() const;
};

class ShippedLevels {
public:
    // The weapon number the economy plan (docs/BALANCE.md) has a player hold at a level: the
    // pistol (0) for career 1-1 to 1-5, the tommy gun (2) bought after 1-5, the assault rifle (3)
    // bought after chapter 1 for everything later. The bot's level proofs play with it.
    static int PlannedWeapon(int mode, int chapter, int level);

    // Reads the level scene and every level template it names. False, with every fault found
    // (file, object and field named) in `error`, when the scene's lists are broken or a
    // template is missing, unreadable or has no `LvLManager`; `out` then holds the readable ones.
    static bool Read(std::vector<ShippedLevel>& out, std::string& error,
                     const std::string& scenePath = "scenes/level.json");
};
