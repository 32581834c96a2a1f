#pragma once
// A scripted player for the UI: `graveshift --script FILE` runs one command a line, in a window
// or headless, and prints one line per step ("FILE:LINE: COMMAND: ok ..." or "...: failed: why").
// A failed step ends the run with exit status 3. Commands:
//
//   tap NAME            presses the button whose visible label or object name is NAME (case does
//                       not matter; "Panel/Button" picks one by the end of its path). The button
//                       must be on screen, pressable and not covered: a player could press it.
//                       An unknown or ambiguous NAME fails and lists the pressable buttons.
//   wait SECONDS        lets that much time pass (the engine's unscaled clock)
//   until NAME [SECONDS]  waits until NAME is on screen (10 s when not given)
//   until-not NAME [SECONDS]  waits until NAME is gone (a flash over the screen, a loading bar)
//   expect NAME         NAME is on screen now: an active object of that name, or a label
//   expect-not NAME     ... is not
//   play [SECONDS]      the bot plays the level on screen until its result panel; the step's
//                       line carries the level's result line (1500 s of game time at most)
//   clock +HOURS        moves the device's local clock (the daily reward and the wheel read it)
//   screenshot FILE     writes the next drawn frame to a PNG (needs a window)
//   quit                ends the run with status 0
//   skip-ads on|off     from here on, closes every ad as a player would (waits for its close
//                       button, taps it) before going on; off by default
//
// Blank lines and lines starting with '#' are skipped. The whole file is checked before the
// first step runs, so a typo on line 40 does not waste the 39 before it.
//
// The runner works around the frames the program's loop steps (LevelRun calls it): before a
// frame it acts (a tap, the bot's fingers), after it it checks (a label appeared, the level
// ended). Headless, the bot's frames are 1/30 s long, as under --bot.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class BotFingers;
class BotPlayer;
class Button;
class Engine;
class GameObject;
class LevelResult;

class ScriptRunner {
public:
    struct Step {
        enum class Kind { Tap, Wait, Until, UntilNot, Expect, ExpectNot, Play, Clock, Screenshot, Quit, SkipAds };
        Kind kind = Kind::Quit;
        int line = 0;            // 1-based line in the file
        std::string text;        // the line as written, trimmed
        std::string name;        // tap, until(-not), expect(-not): what to find; screenshot: the file
        double seconds = 0;      // wait, until(-not), play: seconds; clock: hours; skip-ads: 1 on, 0 off
    };

    static constexpr double kDefaultUntilSeconds = 10;
    static constexpr double kDefaultPlaySeconds = 1500;
    static constexpr int kFailedExitCode = 3;

    // `engine` may be null for a runner that only checks scripts.
    ScriptRunner(Engine* engine, std::ostream& out);
    ~ScriptRunner();

    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    // Reads the script's text as its steps. False with "FILE:LINE: LINE'S TEXT: why".
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    // Before a frame of `live` seconds: acts; returns the frame's length.
    float BeginFrame(float live);
    // After the frame: checks. True once the script is over (ended, quit or failed).
    bool EndFrame();

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    int exitCode() const { return failed_ ? kFailedExitCode : 0; }
    const std::vector<Step>& steps() const { return steps_; }
    int adsClosed() const { return adsClosed_; }

    // A button a player could press now, with what the script may call it.
    struct Pressable {
        Button* button = nullptr;
        std::string name;    // object name
        std::string label;   // its first visible label, "" when it has none
        std::string path;
    };
    static std::vector<Pressable> PressableButtons();
    // Whether NAME is on screen: an active object of that name (inside the screen when it is a
    // UI element), or an active label showing that text.
    static bool OnScreen(const std::string& name);
    // The button a tap of NAME presses; null with the reason in `error`.
    static const Pressable* FindButton(const std::vector<Pressable>& buttons, const std::string& name,
                                       std::string& error);

private:
    void Report(const std::string& what);   // the step's line, and on to the next step
    void Fail(const std::string& why);
    bool StartStep();                       // true when the step is done already
    void FinishPlay();
    bool CloseAd();                         // true while an ad is on screen

    Engine* engine_;
    std::ostream& out_;
    std::string file_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool active_ = false;         // steps_[next_] has started
    // Frames to run before the next step after a tap: what it set off (a page, an ad the game
    // asked for) shows first, as a player looks before the next tap.
    static constexpr int kSettleFrames = 2;
    int settle_ = 0;
    double stepStart_ = 0;        // unscaled time the step started [s]
    bool finished_ = false, failed_ = false;
    std::unique_ptr<BotFingers> fingers_;
    std::unique_ptr<BotPlayer> bot_;
    std::unique_ptr<LevelResult> result_;
    bool skipAds_ = false;
    int adsClosed_ = 0;
    bool captureAsked_ = false;
    int captureFrames_ = 0;
};
