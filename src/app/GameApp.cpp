#include "app/GameApp.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/BotRunner.h"
#include "app/FrameStats.h"
#include "app/LevelResult.h"
#include "app/LevelRun.h"
#include "app/ScriptRunner.h"
#include "app/ShippedLevels.h"
#include "engine/content/ContentFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/SdkWorker.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplayer.h"
#include "engine/core/Engine.h"
#include "game/menus/SoundSettingScript.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/level/EnemyInstiate.h"
#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace {

// The run's changes to the saved progress could not be written (a read-only store or folder).
constexpr int kUnsavedExit = 5;

struct Options {
    bool headless = false;
    int64_t frames = -1;
    double seconds = -1;
    std::string dataDir;
    std::string contentDir = GS_CONTENT_DIR;
    uint32_t seed = 1;
    std::string scene = "0";
    std::string dumpScene;
    std::string logFile;
    bool verbose = false;
    std::vector<std::string> prefsArgs;
    std::vector<std::string> settings;
    bool helpSettings = false;
    bool listLevels = false;
    std::string network = "on";
    std::string clock;
    std::string screenshot;
    std::string script;
    int width = 1280, height = 720;
    bool fullscreen = false, noVsync = false, overlay = false, frameStats = false;
    std::string gl = WindowService::GlApiName(WindowService::kDefaultGl);
    int quality = -1;
    bool prefsCommand = false;   // the "prefs" tool, not a run
};

// What ends the program before it plays: its exit code. Empty: go on.
using Stop = std::optional<int>;

// A scene is named by build index ("2") or by name ("showcase").
bool LoadNamedScene(Engine& engine, const std::string& scene) {
    // Only a string made entirely of digits counts as a build index. "2" is converted to a number,
    // while "2a", "-1" or an empty string is looked up as a name.
    bool numeric = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    return numeric ? engine.LoadSceneNow(std::stoi(scene)) : engine.LoadSceneNow(scene);
}

// Headless frames are all the same length, so a run is the same every time.
Setting<int> headlessFps("headless.fps", 90, 10, 1000, "frames per game second when headless (each frame is exactly 1/fps s)");
Setting<int> botFps("bot.fps", BotRunner::kBotFps, 10, 1000, "frames per game second of a bot's run (headless, each frame exactly 1/fps s)");
Setting<int> maxFixedSteps("engine.maxFixedSteps", 8, 1, 64, "fixed steps run at most in one frame; the rest is dropped");
Setting<float> maxDeltaTime("engine.maxDeltaTime", 1.0f / 3.0f, 0.01f, 1.0f, "longest frame the clocks accept [s]");

// Both the headless loop and the frame step written into a recording take their rate from here, so
// the two agree. With the default settings a bot's run gets 30 and other headless runs get 90.
int HeadlessFps(bool bot) { return bot ? botFps.value() : headlessFps.value(); }

int RunHeadless(Engine& engine, const Options& o, LevelRun& run, int fps) {
    const float frame = 1.0f / static_cast<float>(fps);
    int64_t frames = o.frames;
    if (frames < 0 && o.seconds >= 0) frames = static_cast<int64_t>(o.seconds * fps + 0.5);
    // A level runs to its end (the time limit bounds it), a script to its last step; anything
    // else for a default while.
    if (frames < 0 && !run.result && !run.replayer && !run.script) frames = 600;
    return run.PlayHeadless(engine, frame, frames);
}

// The screenshot is taken of the last frame a run draws.
void ArmScreenshot(const Options& o, int64_t frame, int64_t lastFrame) {
    // Called before the step with the zero-based index of the frame about to run, so --frames 10
    // arms the capture at index 9. Without --frames the last index comes out as -2 and never
    // matches.
    if (!o.screenshot.empty() && frame == lastFrame) ScreenCapture::CaptureScreenshot(o.screenshot);
}

// Zombies the player can see: alive, in front of the camera that draws the world, inside its picture.
int ZombiesInView() {
    Camera* cam = Camera::main();
    if (!cam || !EnemyInstiate::Instance) return 0;
    int n = 0;
    for (auto& e : EnemyInstiate::Instance->ActiveEnemies) {
        if (!e || !e->activeInHierarchy()) continue;
        Vector3 v = cam->WorldToViewportPoint(e->transform().position() + Vector3(0, 1, 0));
        if (v.z > cam->nearClipPlane && v.z < cam->farClipPlane && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) ++n;
    }
    return n;
}

int RunWindowed(Engine& engine, const Options& o, LevelRun& run, FrameStats* stats) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto start = last;
    double cpuBefore = FrameStats::ProcessCpuMs();
    int64_t frame = 0;
    while (!Application::quitRequested) {
        if (o.frames >= 0 && frame >= o.frames) break;
        if (o.seconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= o.seconds) break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        if (stats && frame > 0) {
            // The frame before this one, sleep included, ended now.
            double cpu = FrameStats::ProcessCpuMs();
            if (frame > 1) stats->Add(std::chrono::duration<double, std::milli>(now - last).count(), cpu - cpuBefore);
            cpuBefore = cpu;
            if (run.result) stats->AddInView(ZombiesInView());
        }
        last = now;
        ArmScreenshot(o, frame, o.frames - 1);
        engine.Step(run.BeginFrame(dt));
        if (stats && frame == 0) stats->firstFrameMs = FrameStats::ProcessAgeMs();
        ++frame;
        if (run.EndFrame()) break;
        // Hold the target frame rate; in the background, idle at a few frames a second.
        int fps = Application::isFocused ? Application::EffectiveFrameRate() : 5;
        if (fps > 0) {
            auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }
    return run.exitCode;
}

// Reads the command line into `o` and the level's flags into `levelRun`; a wrong one stops the
// program with CLI11's message and code.
Stop ParseCommandLine(int argc, char** argv, Options& o, BotRunner& levelRun) {
    CLI::App app{"Grave Shift: a first-person zombie-wave shooter"};
    app.add_flag("--headless", o.headless, "Run without a window, GL or audio device");
    app.add_option("--frames", o.frames, "Stop after this many frames");
    app.add_option("--seconds", o.seconds, "Stop after this many seconds (game seconds when headless)");
    app.add_option("--data-dir", o.dataDir, "Folder of the player's saved progress (prefs.db)");
    app.add_option("--content", o.contentDir, "Folder of the authored data")->check(CLI::ExistingDirectory);
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--scene", o.scene, "First scene: build index or name (0 splash, 1 menu, 2 level)");
    app.add_option("--dump-scene", o.dumpScene, "Print a loaded scene's objects, components and fields, then exit");
    app.add_option("--log", o.logFile, "Write the log to this file (default: graveshift.log in the save folder)");
    app.add_flag("--verbose", o.verbose, "Also print the game's plain log lines (warnings and errors always show)");
    app.add_option("--network", o.network, "What the device reports for network reachability")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--clock", o.clock, "Start the local clock at this moment: \"yyyy-MM-dd HH:mm:ss\"");
    app.add_option("--screenshot", o.screenshot, "Write the last frame (of --frames N) to this PNG file");
    app.add_option("--width", o.width, "Window width [px] (headless: the screen the UI lays out on)")->check(CLI::Range(320, 7680));
    app.add_option("--height", o.height, "Window height [px]")->check(CLI::Range(240, 4320));
    app.add_flag("--fullscreen", o.fullscreen, "Open fullscreen (F11 toggles)");
    app.add_flag("--no-vsync", o.noVsync, "Do not wait for the display's refresh");
    app.add_option("--gl", o.gl, "The GL to draw with: desktop (OpenGL 3.3 core) or es (OpenGL ES 3.0, as on phones)")
        ->check(CLI::IsMember({"desktop", "es"}));
    app.add_option("--quality", o.quality, "Graphics quality level: 0 Low, 1 Medium, 2 High")->check(CLI::Range(0, 2));
    app.add_flag("--overlay", o.overlay, "Show the frame-time overlay (F3 toggles it)");
    app.add_flag("--frame-stats", o.frameStats,
                 "When a windowed run ends, print one line: frames, fps, p50, p99, max, CPU ms per frame, peak memory");
    auto* scriptOption = app.add_option("--script", o.script,
        "Play the UI from a script: tap NAME, wait S, until NAME [S], expect NAME, expect-not NAME, play, "
        "clock +HOURS, screenshot FILE, quit (one a line; a failed step exits with status 3)");
    levelRun.AddOptions(app);
    app.add_option("--set", o.settings, "Change a tunable setting: --set name=value (repeatable)");
    app.add_flag("--help-settings", o.helpSettings, "List every tunable setting with its range and default");
    app.add_flag("--list-levels", o.listLevels,
                 "Print every level this build ships, one a line: mode, chapter, level, the weapon the economy plan "
                 "has the player hold there, and the level's name; then exit");
    auto* prefs = app.add_subcommand("prefs", "Read or change the saved preferences: list | get KEY | set KEY int|float|string VALUE");
    prefs->add_option("args", o.prefsArgs, "list, get KEY, or set KEY TYPE VALUE");
    prefs->allow_extras(false);
    prefs->fallthrough();   // --data-dir may follow the subcommand
    scriptOption->excludes(app.get_option("--replay"))->excludes(app.get_option("--bot"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    o.prefsCommand = static_cast<bool>(*prefs);

    if (std::string error; !levelRun.CheckFlags(error)) {
        std::cerr << "graveshift: " << error << "\n";
        return 2;
    }
    if (levelRun.bot.enabled && !levelRun.LevelRequested()) {
        std::cerr << "graveshift: --bot plays a level: give --mode (and --chapter, --level or --free-map)\n";
        return 2;
    }
    return std::nullopt;
}

// A replay starts as the recorded run did: its seed, launch choice, options and settings.
Stop ReadReplayHeader(Options& o, BotRunner& levelRun, std::optional<InputRecording>& replay) {
    if (levelRun.replayFile.empty()) return std::nullopt;
    replay.emplace();
    std::string error;
    if (!InputRecording::Read(levelRun.replayFile, *replay, error)) {
        std::cerr << "graveshift: --replay " << error << "\n";
        return 2;
    }
    const InputRecordingHeader& h = replay->header;
    o.seed = h.seed;
    levelRun.launch = {h.mode, h.chapter, h.level, h.freeMap};
    levelRun.maxSeconds = h.maxSeconds;
    o.scene = h.scene;
    o.clock = h.clock;
    o.network = h.network ? "on" : "off";
    o.quality = h.quality;
    o.settings = h.settings;
    return std::nullopt;
}

Stop ApplySettings(const Options& o) {
    for (auto& a : o.settings) {
        std::string error;
        if (!Settings::Apply(a, error)) {
            std::cerr << "graveshift: --set " << a << ": " << error << "\n";
            return 2;
        }
    }
    if (o.helpSettings) {
        std::cout << Settings::HelpText();
        return 0;
    }
    if (o.listLevels) {
        ContentFiles::SetRoot(o.contentDir);
        std::vector<ShippedLevel> levels;
        std::string error;
        const bool ok = ShippedLevels::Read(levels, error);
        for (const ShippedLevel& l : levels)
            std::cout << l.mode << " " << l.chapter << " " << l.level << " "
                      << ShippedLevels::PlannedWeapon(l.mode, l.chapter, l.level) << " " << l.Name() << "\n";
        if (!ok) std::cerr << "graveshift: --list-levels: " << error << "\n";
        return ok ? 0 : 1;
    }
    return std::nullopt;
}

int RunPrefsTool(const std::string& dataDir, const Options& o) {
    // The game's own keys take one type each; the engine's settings keys are its own business.
    auto keyType = [](const std::string& key) -> std::optional<PrefsType> {
        const PrefKeyInfo* k = PrefKeys::Find(key);
        if (!k) return std::nullopt;
        switch (k->type) {
            case PrefType::Int: return PrefsType::Int;
            case PrefType::Float: return PrefsType::Float;
            case PrefType::String: break;
        }
        return PrefsType::String;
    };
    return RunPrefsCommand(dataDir, o.prefsArgs, std::cout, std::cerr, keyType);
}

// The terminal shows what a player needs (warnings, errors, a level's result line); the
// game's running commentary goes to the log file.
Stop OpenLog(const Options& o, const std::string& dataDir) {
    Debug::SetQuiet(!o.verbose);
    if (!o.logFile.empty()) {
        if (!Debug::SetLogFile(o.logFile)) {
            std::cerr << "cannot write the log file " << o.logFile << "\n";
            return 2;
        }
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        const std::string file = (std::filesystem::path(dataDir) / "graveshift.log").string();
        if (!Debug::SetLogFile(file)) Debug::LogWarning("cannot write the log file " + file + "; the game's log is not kept");
    }
    return std::nullopt;
}

// The script is checked whole before anything starts; its runner needs the engine.
Stop ReadScript(const Options& o, std::string& scriptText) {
    if (o.script.empty()) return std::nullopt;
    std::string error;
    if (!ScriptRunner::ReadFile(o.script, scriptText, error)) {
        std::cerr << "graveshift: --script " << error << "\n";
        return 2;
    }
    ScriptRunner check(nullptr, std::cout);
    if (!check.Parse(scriptText, o.script, error)) {
        std::cerr << "graveshift: " << error << "\n";
        return ScriptRunner::kFailedExitCode;
    }
    return std::nullopt;
}

// The device's clock and network as this run reports them.
Stop ConfigureDevice(Options& o, const BotRunner& levelRun, std::optional<DateTime>& startClock) {
    // A recorded run's device clock runs with the engine's, from the moment it started.
    if (!levelRun.recordFile.empty() && o.clock.empty()) o.clock = DeviceClock::SystemNow().ToIsoString();
    if (!o.clock.empty()) {
        startClock = DateTime::Parse(o.clock);
        if (!startClock) {
            std::cerr << "graveshift: --clock \"" << o.clock << "\" is not a date and time like \"2026-12-24 08:30:00\"\n";
            return 2;
        }
    }
    DeviceSettings device;
    device.networkReachable = o.network == "on";
    DeviceServices::Configure(device);
    return std::nullopt;
}

// The engine's settings, the headless stand-ins for sound card and screen, and the window asked for.
EngineSettings EngineSettingsFor(const Options& o, const BotRunner& levelRun, const std::string& dataDir) {
    EngineSettings settings;
    settings.contentDir = o.contentDir;
    settings.dataDir = dataDir;
    settings.seed = o.seed;
    settings.maxFixedStepsPerFrame = maxFixedSteps;
    settings.maximumDeltaTime = maxDeltaTime;
    settings.headless = o.headless || !o.dumpScene.empty() || levelRun.bot.enabled;   // the bot plays headless
    if (settings.headless) {
        // No sound card or display is needed; the null devices keep every service honest.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // No window says how big the screen is: the touch regions and the UI's layout take this.
        Screen::width = o.width;
        Screen::height = o.height;
    }
    WindowService::launchSettings.width = o.width;
    WindowService::launchSettings.height = o.height;
    WindowService::launchSettings.fullscreen = o.fullscreen;
    WindowService::launchSettings.vsync = !o.noVsync;
    WindowService::launchSettings.gl = o.gl == "es" ? WindowService::GlApi::ES : WindowService::GlApi::Desktop;
    return settings;
}

// What the running engine takes from the player's store and this run's flags before the first frame.
Stop SetUpEngine(Engine& engine, const Options& o, const EngineSettings& settings, const std::optional<DateTime>& startClock) {
    // The player's saved volumes and quality from the first frame on; --quality is this run's.
    SoundSettingScript::ApplySaved(*AudioMixer::Main());
    if (settings.headless)
        if (auto* ui = engine.GetService<UIService>()) ui->SetScreenSize(o.width, o.height);   // the size asked for
    if (o.quality >= 0) QualitySettings::SetQualityLevel(o.quality);
    Application::frameRateCap = Prefs::GetInt("FrameRateCap", 0);   // after the renderer set its levels up
    if (o.overlay)
        if (auto* r = engine.GetService<RenderService>()) r->overlay().visible = true;
    if (startClock) DeviceClock::StartAt(*startClock);   // runs on from there with the engine's clock
    if (!o.screenshot.empty() && (settings.headless || o.frames <= 0)) {
        std::cerr << "graveshift: --screenshot needs a window and --frames N\n";
        return 2;
    }
    if (!settings.headless && !engine.GetService<WindowService>()) {
        std::cerr << "graveshift: no window could open (see the log above); --headless plays without one\n";
        return 1;
    }
    return std::nullopt;
}

// A replay feeds the recorded inputs back from the first frame; a recording writes its header.
void StartReplayOrRecording(Engine& engine, const Options& o, const BotRunner& levelRun, const EngineSettings& settings,
                            std::optional<InputRecording>& replay, std::optional<InputReplayer>& replayer,
                            InputRecorder& recorder) {
    if (replay) {
        if (!replay->header.saved.empty() && replay->header.saved != InputRecording::SavedFingerprint())
            std::cerr << "graveshift: --replay " << levelRun.replayFile << ": the saved progress in " << settings.dataDir
                      << " is not what the recorded run started from; the replay may end otherwise\n";
        Time::fixedDeltaTime = replay->header.fixedStep;
        replayer.emplace(std::move(*replay));
        replayer->Start(engine);
    } else if (!levelRun.recordFile.empty()) {
        InputRecordingHeader h;
        h.seed = o.seed;
        h.frameStep = settings.headless ? 1.0f / static_cast<float>(HeadlessFps(levelRun.bot.enabled)) : 1.0f / 90.0f;
        h.fixedStep = Time::fixedDeltaTime;
        h.mode = levelRun.launch.mode;
        h.chapter = levelRun.launch.chapter;
        h.level = levelRun.launch.level;
        h.freeMap = levelRun.launch.freeMap;
        h.maxSeconds = levelRun.maxSeconds;
        h.scene = o.scene;
        h.screenWidth = Screen::width;
        h.screenHeight = Screen::height;
        h.screenDpi = Screen::dpi;
        h.clock = o.clock;
        h.network = o.network == "on";
        h.quality = o.quality;
        h.settings = o.settings;
        h.saved = InputRecording::SavedFingerprint();
        recorder.Start(engine, h);
    }
}

// The level the command line asks for, with its result watched, or the first scene by name or
// index (the one to dump, for --dump-scene).
Stop LoadFirstScene(Engine& engine, const Options& o, BotRunner& levelRun, std::optional<LevelResult>& result,
                    FrameStats& frameStats) {
    bool dumping = !o.dumpScene.empty();
    if (levelRun.LevelRequested() && !dumping) {
        std::string error;
        auto loadStart = std::chrono::steady_clock::now();
        bool loaded = levelRun.LoadLevel(engine, error);
        frameStats.levelLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
        if (!loaded) {
            std::cerr << "graveshift: " << error << "\n";
            return 1;
        }
        result.emplace(levelRun.maxSeconds);
        result->Begin();
    } else if (!LoadNamedScene(engine, dumping ? o.dumpScene : o.scene)) {
        std::cerr << "graveshift: " << engine.lastLoadError() << "\n";
        return 1;
    }
    return std::nullopt;
}

} // namespace

int RunGame(int argc, char** argv) {
    Options o;
    BotRunner levelRun;
    if (Stop stop = ParseCommandLine(argc, argv, o, levelRun)) return *stop;
    std::optional<InputRecording> replay;
    if (Stop stop = ReadReplayHeader(o, levelRun, replay)) return *stop;
    if (Stop stop = ApplySettings(o)) return *stop;
    std::string dataDir = ResolveDataDir(o.dataDir);
    if (o.prefsCommand) return RunPrefsTool(dataDir, o);
    if (Stop stop = OpenLog(o, dataDir)) return *stop;
    std::string scriptText;
    if (Stop stop = ReadScript(o, scriptText)) return *stop;
    std::optional<DateTime> startClock;
    if (Stop stop = ConfigureDevice(o, levelRun, startClock)) return *stop;

    EngineSettings settings = EngineSettingsFor(o, levelRun, dataDir);
    InputRecorder recorder;
    if (!levelRun.recordFile.empty()) {
        std::string error;
        if (!recorder.Open(levelRun.recordFile, error)) {
            std::cerr << "graveshift: --record " << error << "\n";
            return 2;
        }
    }
    // Recorded and replayed runs see the ads' and analytics' answers at fixed frames.
    SdkWorker::lockstep = replay || !levelRun.recordFile.empty();
    Engine engine(settings);
    // The recorder was opened before the engine (a file that cannot be written stops the run
    // before the store opens) but must let go of the engine's services before they go.
    struct Release {
        InputRecorder& r;
        ~Release() { r.Detach(); }
    } releaseRecorder{recorder};
    if (Stop stop = SetUpEngine(engine, o, settings, startClock)) return *stop;
    std::optional<InputReplayer> replayer;
    StartReplayOrRecording(engine, o, levelRun, settings, replay, replayer, recorder);
    std::optional<LevelResult> result;
    FrameStats frameStats;
    if (Stop stop = LoadFirstScene(engine, o, levelRun, result, frameStats)) return *stop;
    if (!o.dumpScene.empty()) {
        std::cout << engine.loader().Dump();
        return 0;
    }

    LevelRun run;
    run.recorder = levelRun.recordFile.empty() ? nullptr : &recorder;
    run.replayer = replayer ? &*replayer : nullptr;
    run.result = result ? &*result : nullptr;
    run.bot = levelRun.bot.enabled ? &levelRun.StartBot(engine) : nullptr;
    run.replayFile = levelRun.replayFile;
    run.playOnAfterResult = !settings.headless && !run.bot && !run.replayer;
    std::optional<ScriptRunner> script;
    if (!o.script.empty()) {
        script.emplace(&engine, std::cout);
        std::string error;
        script->Parse(scriptText, o.script, error);   // checked above
        run.script = &*script;
    }
    bool stats = o.frameStats && !settings.headless;
    settings.headless ? RunHeadless(engine, o, run, HeadlessFps(levelRun.bot.enabled))
                      : RunWindowed(engine, o, run, stats ? &frameStats : nullptr);
    run.Finish();   // the headless loop has already
    if (stats) std::cout << frameStats.Line() << std::endl;
    replayer.reset();   // before the engine's services go
    script.reset();
    engine.Shutdown();   // the last flush
    if (PrefsStore::Current().LosesChanges()) {
        std::cerr << "graveshift: the progress of this run was not saved: " << PrefsStore::Current().SaveProblem() << "\n";
        return kUnsavedExit;
    }
    return run.exitCode;
}
