#include "app/LevelRun.h"

#include <iostream>

#include "app/LevelResult.h"
#include "app/ScriptRunner.h"
#include "app/bot/BotPlayer.h"
#include "engine/core/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplayer.h"
#include "game/menus/LevelChoice.h"
#include "platform/Time.h"

std::ostream& LevelRun::Out() const { return out ? *out : std::cout; }
std::ostream& LevelRun::Err() const { return err ? *err : std::cerr; }

float LevelRun::BeginFrame(float live) {
    if (bot) bot->Think();
    float dt = replayer ? replayer->FrameTime() : live;
    if (script) dt = script->BeginFrame(dt);
    if (recorder) recorder->BeginFrame(dt);
    return dt;
}

bool LevelRun::EndFrame() {
    if (const std::string& failed = Engine::Current().failedRequestedLoad(); !failed.empty()) {
        Err() << "graveshift: the next scene cannot load: " << failed << "\n";
        exitCode = kSceneLoadFailedExit;
        return true;
    }
    if (script) {
        if (!script->EndFrame()) return false;
        exitCode = script->exitCode();
        return true;
    }
    if (reported_ && playOnAfterResult) reported_ = false;   // watch for the next level's end
    if (reported_) {
        // Told to press a result panel button, the bot does so once the panel settled; the
        // button's scene load is asked for in the frame that handles the tap and happens at
        // the end of the one after.
        if (!bot || !bot->WantsResultButton()) return true;
        if (bot->pressedResultButton()) return ++framesAfterPress_ >= 2;
        if (Time::unscaledTime - reportedAt_ > kAfterResultLimit) {
            Err() << "graveshift: --bot-press: the result panel had no such button to press\n";
            return true;
        }
        return false;
    }
    if (result && !result->ended() && !LevelChoice::Current().levelMissing.empty()) {
        // Nothing to play: waiting for the time limit would only hide the fault.
        Err() << "graveshift: the level cannot be played: " << LevelChoice::Current().levelMissing << "\n";
        exitCode = kLevelMissingExit;
        return true;
    }
    if (result && result->Check()) {
        std::string line = result->line().ToString();
        Out() << line << std::endl;
        // A zombie that stood stuck for long is a level fault: say which and where.
        if (result->line().stuck > kStuckReportSeconds)
            Err() << "graveshift: a zombie stood stuck for " << result->line().stuck << " s: " << result->stuckWho() << "\n";
        exitCode = LevelResult::ExitCode(result->line().outcome);
        if (replayer && line != replayer->recording().result)
            Err() << "graveshift: --replay " << replayFile << ": the replay ended otherwise than the recorded run ("
                  << (replayer->recording().result.empty() ? "no result" : replayer->recording().result) << ")\n";
        reported_ = true;
        reportedAt_ = Time::unscaledTime;
        if (playOnAfterResult) return false;
        return EndFrame();
    }
    if (replayer && replayer->AtEnd() && !replayer->recording().result.empty()) {
        // The recorded run had ended here; a replay that has not took another way.
        Err() << "graveshift: --replay " << replayFile << ": the recorded run ended at frame "
              << replayer->recording().endFrame << " with " << replayer->recording().result
              << "; the replay had not ended by then\n";
        exitCode = 3;
        return true;
    }
    return replayer && replayer->AtEnd();
}

void LevelRun::Finish() {
    if (recorder && !recorder->Finish(result && result->ended() ? result->line().ToString() : std::string()) && exitCode == 0)
        exitCode = 2;
}

int LevelRun::PlayHeadless(Engine& engine, float frame, int64_t frames) {
    for (int64_t i = 0; (frames < 0 || i < frames) && !Application::quitRequested; ++i) {
        engine.Step(BeginFrame(frame));
        if (EndFrame()) break;
    }
    Finish();
    return exitCode;
}
