#pragma once
// Starting a level straight from the command line, without the menu: `--mode M --chapter C
// --level L` (or `--free-map N` in free mode) writes the choice the menu would have written and
// loads the level scene. With `--bot` the bot plays it headless, through the touch controls,
// to its result line.
#include <iosfwd>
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

struct BotRunSettings {
    bool enabled = false;          // --bot: the bot plays the level
    std::string press;             // --bot-press: "next", "restart" or "home", pressed on the result panel
    float maxSeconds = 1500;       // game time before the run is a timeout [s, > 0]
    float frame = 1.0f / 90.0f;    // each headless frame's length [s, > 0]
};

class BotRunner {
public:
    static constexpr int LevelSceneIndex = 2;

    // Adds --mode, --chapter, --level and --free-map to the program's options.
    void AddOptions(CLI::App& app);
    bool LevelRequested() const { return launch.mode != 0 || launch.freeMap != 0; }
    // Checks the choice, writes it (the level choice and "FreeModeSet") and loads the level scene.
    // False with the reason in `error` when the choice is out of range or the scene cannot load.
    bool LoadLevel(Engine& engine, std::string& error);
    // The choice as LoadLevel reads it; --free-map alone means free mode.
    static bool Validate(LevelLaunchSettings& s, std::string& error);

    // Plays the loaded level with the bot, one frame at a time, until its result (printed as the
    // result line to `out`) or the time limit. Returns 0 victory, 1 defeat, 2 timeout.
    int RunBot(Engine& engine, std::ostream& out);

    LevelLaunchSettings launch;
    BotRunSettings bot;
};
