/*
 * Takes a level from command-line flags to a finished run. AddOptions binds the flags to the
 * public fields, CheckFlags judges which were given, and LoadLevel validates the launch, writes it
 * where the level scene looks for it and loads that scene. PlayLevel then plays the loaded level,
 * starting the bot if asked; a caller with a loop of its own can call StartBot instead. The
 * fingers and the player stay with the runner after the run.
 */
#include "app/BotRunner.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "app/bot/BotFingers.h"
#include "app/bot/BotPlayer.h"
#include "app/LevelResult.h"
#include "app/LevelRun.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"

#include "engine/core/Engine.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

BotRunner::BotRunner() = default;
// Defined here because the header only declares BotFingers and BotPlayer, and unique_ptr needs the
// whole types to delete them.
BotRunner::~BotRunner() = default;

void BotRunner::AddOptions(CLI::App& app) {
    // Parsing writes straight into this object's fields, so it must stay in place until then. The
    // option pointers are kept because a count tells a flag that was given from a default value.
    modeOption_ = app.add_option("--mode", launch.mode, "Start a level of this mode: 1 career, 2 flying, 3 free mode, 4 transport");
    chapterOption_ = app.add_option("--chapter", launch.chapter, "Career chapter of the level to start (1-based)");
    levelOption_ = app.add_option("--level", launch.level, "Level to start in the chapter or the mode's list (1-based)");
    freeMapOption_ = app.add_option("--free-map", launch.freeMap, "Free-mode map to start (1-based); implies --mode 3");
    auto* botFlag = app.add_flag("--bot", bot.enabled, "The bot plays the level headless through the touch controls and prints its result line");
    app.add_option("--bot-press", bot.press, "Result panel button the bot presses at the end")
        ->check(CLI::IsMember({"next", "restart", "home"}));
    app.add_option("--bot-skill", bot.skill,
                   "How the bot plays: perfect (reacts at once, aims exactly) or human (about 250 ms to react, an aim "
                   "that settles, a thumb's turn speed, no sight through walls)")
        ->check(CLI::IsMember({"perfect", "human"}));
    app.add_option("--max-seconds", maxSeconds, "A level started here ends in a timeout after this much game time [s]")
        ->check(CLI::PositiveNumber);
    auto* record = app.add_option("--record", recordFile, "Write the run's inputs, seed and launch choice to this file");
    auto* replay = app.add_option("--replay", replayFile, "Play the run recorded in this file again (its seed, launch and inputs; live input is ignored)")
        ->excludes(record);
    // A replay brings its own inputs, so it is refused together with the bot, as it is with a
    // recording.
    botFlag->excludes(replay);
}

// The options belong to the CLI::App, so this has to run while the app given to AddOptions still
// lives.
bool BotRunner::CheckFlags(std::string& error) const {
    // AddOptions was not called, so there are no flags to judge.
    if (!modeOption_) return true;
    const bool mode = modeOption_->count() > 0, freeMap = freeMapOption_->count() > 0;
    // A typed 0 equals the default, so LevelRequested would take it for no level asked for.
    if (mode && launch.mode == 0) {
        error = "--mode 0: a mode is 1 (career), 2 (flying), 3 (free mode) or 4 (transport)";
        return false;
    }
    // With --chapter 2 alone the mode stays 0 and the flag would have no effect, so it is refused.
    for (const CLI::Option* o : {chapterOption_, levelOption_})
        if (o->count() > 0 && !mode && !freeMap) {
            error = o->get_name() + " chooses a level of a mode: give --mode too";
            return false;
        }
    return true;
}

bool BotRunner::Validate(LevelLaunchSettings& s, std::string& error) {
    // Changes the caller's settings, and must come before the range check: mode 0 with map 2
    // becomes free mode instead of being refused as mode 0.
    if (s.freeMap != 0 && s.mode == 0) s.mode = static_cast<int>(GameMode::FreeMode);
    if (s.mode < 1 || s.mode > 4) {
        error = "--mode " + std::to_string(s.mode) + ": a mode is 1 (career), 2 (flying), 3 (free mode) or 4 (transport)";
        return false;
    }
    if (s.mode == static_cast<int>(GameMode::Career) && s.chapter < 1) {
        error = "--chapter " + std::to_string(s.chapter) + ": chapters start at 1";
        return false;
    }
    // Free mode has no level number, so whatever level holds is let through there.
    if (s.mode != static_cast<int>(GameMode::FreeMode) && (s.level < 1 || s.level > LevelChoice::LevelsPerChapter)) {
        error = "--level " + std::to_string(s.level) + ": a level is 1 to " + std::to_string(LevelChoice::LevelsPerChapter);
        return false;
    }
    if (s.freeMap < 0) {
        error = "--free-map " + std::to_string(s.freeMap) + ": maps start at 1";
        return false;
    }
    if (s.freeMap != 0 && s.mode != static_cast<int>(GameMode::FreeMode)) {
        error = "--free-map is for free mode (--mode 3), got --mode " + std::to_string(s.mode);
        return false;
    }
    return true;
}

// The choice has to be written before the scene loads. Fields the mode does not use become 0:
// flying with chapter 3 and level 4 is stored as chapter 0, level 4.
bool BotRunner::LoadLevel(Engine& engine, std::string& error) {
    if (!Validate(launch, error)) return false;
    LevelChoice& choice = LevelChoice::Current();
    choice.Reset();
    choice.currentModeSelect = launch.mode;
    choice.currentChapter = launch.mode == static_cast<int>(GameMode::Career) ? launch.chapter : 0;
    choice.currentLevel = launch.mode == static_cast<int>(GameMode::FreeMode) ? 0 : launch.level;
    // The free mode finds its map in the store, as when the menu's map list chose it.
    if (launch.mode == static_cast<int>(GameMode::FreeMode))
        Prefs::SetInt(PrefKeys::FreeModeSet, launch.freeMap > 0 ? launch.freeMap : 1);
    Debug::Log("Starting mode " + std::to_string(choice.currentModeSelect) + " chapter " +
               std::to_string(choice.currentChapter) + " level " + std::to_string(choice.currentLevel));
    if (!engine.LoadSceneNow(LevelSceneIndex)) {
        error = engine.lastLoadError();
        return false;
    }
    return true;
}

// A second call replaces both objects, so the reference returned by the first is no longer valid.
BotPlayer& BotRunner::StartBot(Engine& engine) {
    fingers_ = std::make_unique<BotFingers>(engine.GetService<InputService>(), engine.GetService<UIService>());
    BotPlayer::Settings play;
    play.resultButton = bot.press;
    // The command line admits only the known skills; this is for code that sets bot.skill itself.
    if (!BotPlayer::Settings::ForSkill(bot.skill, play)) Debug::LogError("bot: no skill \"" + bot.skill + "\"; it plays perfect");
    player_ = std::make_unique<BotPlayer>(*fingers_, play);
    return *player_;
}

// Expects LoadLevel to have succeeded. The run points at the local result, so neither outlives
// this call.
int BotRunner::PlayLevel(Engine& engine, std::ostream& out, float frame) {
    LevelResult result(maxSeconds);
    result.Begin();
    LevelRun run;
    run.result = &result;
    run.bot = bot.enabled ? &StartBot(engine) : nullptr;
    run.out = &out;
    int rc = run.PlayHeadless(engine, frame);
    // Null when no bot was ever started on this runner.
    if (fingers_) fingers_->UpAll();
    return rc;
}
