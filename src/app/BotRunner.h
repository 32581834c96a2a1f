#pragma once
// Starting a level straight from the command line, without the menu: `--mode M --chapter C
// --level L` (or `--free-map N` in free mode) writes the choice the menu would have written and
// loads the level scene.
#include <string>

namespace CLI {
class App;
}
class Engine;

struct LevelLaunchSettings {
    int mode = 0;       // a mode code: 1 career, 2 flying, 3 free mode, 4 transport; 0 = no level asked for
    int chapter = 1;    // career chapter [1, ...]; the other modes ignore it
    int level = 1;      // level in the chapter or the mode's list [1, 10]
    int freeMap = 0;    // free-mode map [1, ...]; 0 = not given (free mode then takes map 1)
};

class BotRunner {
public:
    static constexpr int LevelSceneIndex = 2;

    // Adds --mode, --chapter, --level, --free-map, --max-seconds, --record and --replay to the
    // program's options.
    void AddOptions(CLI::App& app);
    bool LevelRequested() const { return launch.mode != 0 || launch.freeMap != 0; }
    // Checks the choice, writes it (the level choice and "FreeModeSet") and loads the level scene.
    // False with the reason in `error` when the choice is out of range or the scene cannot load.
    bool LoadLevel(Engine& engine, std::string& error);
    // The choice as LoadLevel reads it; --free-map alone means free mode.
    static bool Validate(LevelLaunchSettings& s, std::string& error);

    LevelLaunchSettings launch;
    std::string recordFile;     // --record: where the run's inputs are written; empty = none
    std::string replayFile;     // --replay: the recorded run to play again; empty = none
    double maxSeconds = 1500;   // --max-seconds: a level's time limit [s of game time, > 0]
};
