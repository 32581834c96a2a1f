#pragma once
// The real level scene as `graveshift --headless --mode M --chapter C --level L` loads it, every
// service headless; the wallet and the level choice are forgotten after each test.
#include <string>
#include <utility>
#include <vector>

#include "app/BotRunner.h"
#include "game/ads/AdPause.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

class LevelSceneFixture : public EngineFixture {
protected:
    // `store` is written before the load, as a player's saved progress.
    void Load(int mode, int chapter, int level, const std::vector<std::pair<std::string, int>>& store = {}) {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        CurrencyManager::instance = nullptr;
        // A player past the controls tutorial: career level 1 would hold its buttons back for a
        // first-time player (a store entry can say otherwise).
        Prefs::SetInt(PrefKeys::Tuortial, 1);
        for (auto& [key, value] : store) Prefs::SetInt(key, value);
        BotRunner run;
        run.launch = {mode, chapter, level, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
    }
    void TearDown() override {
        engine.reset();
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
        CurrencyManager::instance = nullptr;
        Time::timeScale = 1;
        AdPause::Reset();
    }
};
