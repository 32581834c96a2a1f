#include "app/BotRunner.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "app/bot/BotFingers.h"
#include "app/bot/BotPlayer.h"
#include "app/bot/BotResult.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"

#include "engine/core/Engine.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

void BotRunner::AddOptions(CLI::App& app) {
    app.add_option("--mode", launch.mode, "Start a level of this mode: 1 career, 2 flying, 3 free mode, 4 transport");
    app.add_option("--chapter", launch.chapter, "Career chapter of the level to start (1-based)");
    app.add_option("--level", launch.level, "Level to start in the chapter or the mode's list (1-based)");
    app.add_option("--free-map", launch.freeMap, "Free-mode map to start (1-based); implies --mode 3");
    app.add_flag("--bot", bot.enabled, "The bot plays the level headless through the touch controls and prints its result line");
    app.add_option("--bot-press", bot.press, "Result panel button the bot presses at the end")
        ->check(CLI::IsMember({"next", "restart", "home"}));
}

bool BotRunner::Validate(LevelLaunchSettings& s, std::string& error) {
    if (s.freeMap != 0 && s.mode == 0) s.mode = static_cast<int>(GameMode::FreeMode);
    if (s.mode < 1 || s.mode > 4) {
        error = "--mode " + std::to_string(s.mode) + ": a mode is 1 (career), 2 (flying), 3 (free mode) or 4 (transport)";
        return false;
    }
    if (s.mode == static_cast<int>(GameMode::Career) && s.chapter < 1) {
        error = "--chapter " + std::to_string(s.chapter) + ": chapters start at 1";
        return false;
    }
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

int BotRunner::RunBot(Engine& engine, std::ostream& out) {
    BotFingers fingers(engine.GetService<InputService>(), engine.GetService<UIService>());
    BotPlayer::Settings play;
    play.resultButton = bot.press;
    BotPlayer player(fingers, play);
    BotResult result;
    const float frame = bot.frame > 0 ? bot.frame : 1.0f / 90.0f;
    const double start = Time::time;
    while (!Application::quitRequested) {
        player.Think();
        engine.Step(frame);
        result.Watch();
        if (result.done() && (bot.press.empty() || player.pressedResultButton())) break;
        if (Time::time - start >= bot.maxSeconds && !result.done()) {
            result.SetTimeout();
            break;
        }
    }
    if (!result.done()) result.SetTimeout();
    // The pressed button's scene load happens at the end of the next frame.
    if (player.pressedResultButton()) engine.Step(frame);
    fingers.UpAll();
    out << result.Line() << std::endl;
    return result.ExitCode();
}
