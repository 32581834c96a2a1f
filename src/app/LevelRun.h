#pragma once
// What the program does around each frame of a run: the bot's moves before it, the frame's
// length (the recorded one when replaying, written down when recording), and after it the end
// of a level started from the command line: its result line on standard output and the exit
// code (LevelResult). The window's loop and the headless one share it, and so do the tests and
// the benchmark that play a level the way the program does.
#include <cstdint>
#include <iosfwd>
#include <string>

class BotPlayer;
class Engine;
class InputRecorder;
class InputReplayer;
class LevelResult;
class ScriptRunner;

class LevelRun {
public:
    InputRecorder* recorder = nullptr;   // --record
    InputReplayer* replayer = nullptr;   // --replay
    LevelResult* result = nullptr;       // a level started from the command line
    BotPlayer* bot = nullptr;            // --bot
    ScriptRunner* script = nullptr;      // --script: its steps decide when the run ends and how
    std::string replayFile;              // for the messages about a replay that went otherwise
    std::ostream* out = nullptr;         // the result line goes here (standard output when null)
    std::ostream* err = nullptr;         // messages (standard error when null)
    int exitCode = 0;
    // A player at the window plays on after the result line: the result panel's buttons (next
    // level, restart, home) decide what comes, and a later level's result gets its own line.
    // Headless runs, the bot and replays stop at the result.
    bool playOnAfterResult = false;

    // Before a frame, given the frame's live length [s]: the bot moves its fingers; returns the
    // length to step (the recorded one when replaying).
    float BeginFrame(float live);
    // After a frame: true when the run is over.
    bool EndFrame();
    // The run stopped: the recording gets its end line. An unwritable recording makes a
    // victory's exit code 2.
    void Finish();
    // Steps headless frames of `frame` seconds until the run is over, or `frames` frames when
    // that is not negative; then Finish. Returns the exit code.
    int PlayHeadless(Engine& engine, float frame, int64_t frames = -1);

    // The exit code of a level run that cannot play: the content lacks the chosen level.
    static constexpr int kLevelMissingExit = 4;
    // A scene asked for during play (the menu after the splash, the next level) failed to load.
    static constexpr int kSceneLoadFailedExit = 1;
    static constexpr float kAfterResultLimit = 10;   // the bot's press on the result panel comes by then [s]
    static constexpr double kStuckReportSeconds = 5;  // a longer stuck stand is reported on standard error [s]

private:
    std::ostream& Out() const;
    std::ostream& Err() const;

    bool reported_ = false;    // the result line is out
    float reportedAt_ = 0;     // unscaled time of it [s]
    int framesAfterPress_ = -1;
};
