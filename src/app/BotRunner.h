#pragma once
// Starting a level straight from the command line, without the menu: `--mode M --chapter C
// --level L` (or `--free-map N` in free mode) writes the choice the menu would have written and
// loads the level scene. With `--bot` the bot plays it headless, through the touch controls,
// to its result line.
#include <iosfwd>
#include <memory>
#include <string>

namespace CLI {
class App;
class Option;
}
class BotFingers;
class BotPlayer;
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
    std::string skill = "perfect"; // --bot-skill: "perfect" (instant, exact) or "human" (a person's limits)
};

class BotRunner {
public:
    BotRunner();
    ~BotRunner();
    static constexpr int LevelSceneIndex = 2;
    // The bot plays in frames of 1/30 s: the game's timing (fixed steps of 0.02 s, animation
    // cycle fractions, routines) holds at that rate, and a level takes a third of the frames.
    static constexpr int kBotFps = 30;

    // Adds --mode, --chapter, --level, --free-map, --bot, --bot-press, --max-seconds, --record and
    // --replay to the program's options.
    void AddOptions(CLI::App& app);
    bool LevelRequested() const { return launch.mode != 0 || launch.freeMap != 0; }
    // After parsing: refuses flags that mean nothing as given (--mode 0; --chapter or --level
    // without a mode), with the reason in `error`.
    bool CheckFlags(std::string& error) const;
    // Checks the choice, writes it (the level choice and "FreeModeSet") and loads the level scene.
    // False with the reason in `error` when the choice is out of range or the scene cannot load.
    bool LoadLevel(Engine& engine, std::string& error);
    // The choice as LoadLevel reads it; --free-map alone means free mode.
    static bool Validate(LevelLaunchSettings& s, std::string& error);

    // The bot's fingers and player for the engine (the level loaded or not yet); kept until
    // this runner goes.
    BotPlayer& StartBot(Engine& engine);
    // Plays the level just loaded headless in frames of `frame` seconds, with the bot when
    // `bot.enabled`, until its result line (printed to `out`) or the time limit, as the program
    // does. Returns 0 victory, 1 defeat, 2 timeout.
    int PlayLevel(Engine& engine, std::ostream& out, float frame = 1.0f / kBotFps);

    LevelLaunchSettings launch;
    BotRunSettings bot;
    std::string recordFile;     // --record: where the run's inputs are written; empty = none
    std::string replayFile;     // --replay: the recorded run to play again; empty = none
    double maxSeconds = 1500;   // --max-seconds: a level's time limit [s of game time, > 0]

private:
    CLI::Option* modeOption_ = nullptr;
    CLI::Option* chapterOption_ = nullptr;
    CLI::Option* levelOption_ = nullptr;
    CLI::Option* freeMapOption_ = nullptr;
    std::unique_ptr<BotFingers> fingers_;
    std::unique_ptr<BotPlayer> player_;
};
