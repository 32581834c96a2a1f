/*
 * Builds one small scene from a JSON prefab and gives the tests short ways to read it and move it
 * along. A test calls StartFlow first, since the accessors go through the scene pointer or the
 * singletons that it leaves behind. Game time then advances by whole frames through Run, or by the
 * single frame inside ClockUsed. The level choice, the time scale and the wallet singleton are
 * static state that outlasts a scene, so StartFlow sets the choice and clears the wallet, and
 * TearDown puts the choice and the time scale back.
 */
#pragma once
// A level scene's flow without a level: the player's health, the game manager, the wallet, the
// HUD with its panels and labels, the victory panel's stars, the chapter objects and the flow.
#include <algorithm>
#include <string>

#include "game/level/LvLManager.h"
#include "game/levelflow/CarrersModeScript.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/Timer.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

class FlowFixture : public EngineFixture {
protected:
    // `services` as in EngineSettings: the rewarded-ad tests add the dispatcher and the ads.
    void StartFlow(int mode, int chapter, int levelNumber, const std::string& hudExtra = "",
                   std::set<std::string> services = {"prefs"}) {
        StartEngine(std::move(services));
        // Set before the scene is built, so whatever reads the choice while the scene comes up
        // sees this test's level. The whole object is replaced, so fields not named here go back
        // to their defaults.
        LevelChoice::Current() = LevelChoice{.currentModeSelect = mode, .currentChapter = chapter, .currentLevel = levelNumber};
        // The wallet outlives scenes; each test starts a fresh one.
        CurrencyManager::instance = nullptr;
        // The paths in the component fields start below the scene root and must match the "name"
        // entries further down, so renaming a child means changing both. `hudExtra` is spliced in
        // after the last UIManager field, so it has to begin with a comma, as in `, "Field":
        // "HUD/Pause"`; empty, it leaves the JSON valid.
        std::string json = R"({ "name": "Scene", "children": [
            { "name": "Wallet", "components": [ { "type": "CurrencyManager" } ] },
            { "name": "Player", "tag": "Player", "components": [ { "type": "Health" } ] },
            { "name": "GameManager", "components": [ { "type": "GameManager", "FPP_Player": "Player" } ] },
            { "name": "HUD", "components": [ { "type": "UIManager",
                  "GameControllPanel": "HUD/Controls", "GameWinBarPanel": "HUD/WinBar", "GameWinPanel": "HUD/WinPanel",
                  "WinLevel_Nbr": "HUD/WinPanel/Level", "TotalCoinWinText": "HUD/WinPanel/Coins",
                  "TotalGemsWinText": "HUD/WinPanel/Gems", "ChapterWinLogo": "HUD/WinPanel/Badge",
                  "WinNextBtn": "HUD/WinPanel/Next", "WinDoubleRewardBtn": "HUD/WinPanel/Double",
                  "LevelLogo": "HUD/WinPanel/Logo",
                  "GameOverBarPanel": "HUD/LoseBar", "GameOverPanel": "HUD/LosePanel",
                  "TotalCoinlossText": "HUD/LosePanel/Coins", "TotalGemslossText": "HUD/LosePanel/Gems",
                  "GameOverKillCou": "HUD/LosePanel/KillBox", "FreeModeKill": "HUD/LosePanel/KillBox/Kills",
                  "PausePanel": "HUD/Pause", "GameTimer": "HUD/Timer", "NbrOfHealthKit": "HUD/Controls/Kits", "Adshealthbth": "HUD/Controls/AdBadge",
                  "WeaponSwitchLockBtn": ["HUD/Controls/Lock0", "HUD/Controls/Lock1"],
                  "WeaponSelectBtn": ["HUD/Controls/Sel0", "HUD/Controls/Sel1"],
                  "WeaponImaget": ["HUD/Controls/Img0", "HUD/Controls/Img1"],
                  "WeaponInnerBarImaget": ["HUD/Controls/Bar0", "HUD/Controls/Bar1"],
                  "Hand": ["HUD/Controls/Hand"] )" + hudExtra + R"( } ],
              "children": [
                { "name": "Controls", "children": [
                    { "name": "Kits", "components": [ { "type": "Text" } ] }, { "name": "AdBadge", "active": false },
                    { "name": "Lock0" }, { "name": "Lock1" }, { "name": "Sel0" }, { "name": "Sel1" },
                    { "name": "Img0" }, { "name": "Img1" }, { "name": "Bar0" }, { "name": "Bar1" },
                    { "name": "Hand", "active": false } ] },
                { "name": "WinBar", "active": false },
                { "name": "WinPanel", "active": false, "components": [ { "type": "WinPanelManager",
                      "_stars": ["HUD/WinPanel/Star1", "HUD/WinPanel/Star2", "HUD/WinPanel/Star3"] } ],
                  "children": [ { "name": "Level", "components": [ { "type": "Text" } ] },
                                { "name": "Coins", "components": [ { "type": "Text" } ] },
                                { "name": "Gems", "components": [ { "type": "Text" } ] },
                                { "name": "Badge", "active": false }, { "name": "Next" }, { "name": "Double" }, { "name": "Logo", "active": false },
                                { "name": "Star1", "active": false }, { "name": "Star2", "active": false },
                                { "name": "Star3", "active": false } ] },
                { "name": "LoseBar", "active": false },
                { "name": "LosePanel", "active": false, "children": [
                    { "name": "Coins", "components": [ { "type": "Text" } ] },
                    { "name": "Gems", "components": [ { "type": "Text" } ] },
                    { "name": "KillBox", "active": false, "children": [ { "name": "Kills", "components": [ { "type": "Text" } ] } ] } ] },
                { "name": "Pause", "active": false },
                { "name": "Timer", "active": false, "components": [ { "type": "Timer", "Duration": 300 } ] } ] },
            { "name": "Mode", "components": [ { "type": "CarrersModeScript", "Chapters": ["Mode/C1", "Mode/C2"] } ],
              "children": [ { "name": "C1", "active": false }, { "name": "C2", "active": false } ] },
            { "name": "Flow", "components": [ { "type": "ChaptersScripts" } ] } ] })";
        scene = Instantiate(Prefab{"tests/flow.json", Json::parse(json)});
        // A failed assertion returns from StartFlow only; the calling test goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        // A test that ends paused would otherwise leave the next one with its time standing still.
        Time::timeScale = 1;
        LevelChoice::Current().Reset();
        EngineFixture::TearDown();
    }
    // The path must exist, as the result of Find is not checked. Inactive objects are found too:
    // ClockUsed reaches the hidden timer this way.
    GameObject& Obj(const char* path) { return scene->transform().Find(path)->gameObject(); }
    std::string TextOf(const char* path) { return Obj(path).GetComponent<Text>()->text; }
    Health& PlayerHealth() { return *Obj("Player").GetComponent<Health>(); }
    ChaptersScripts& Flow() { return *ChaptersScripts::Instance; }
    int Coins() { return Prefs::GetInt(PrefKeys::Coins, 0); }
    int Gems() { return Prefs::GetInt(PrefKeys::Crystals, 0); }
    // The level's countdown as if `used` seconds of it went by (its object shown, as when the
    // dialogue ends), held there; `used` past its length means it ran out.
    Timer& ClockUsed(int used) {
        Obj("HUD/Timer").SetActive(true);
        // One frame with the timer shown, so that what it sets on starting comes before the value
        // written below, not after it.
        Steps(1);
        Timer& t = *Obj("HUD/Timer").GetComponent<Timer>();
        // Counted from the full length, not from what is left, so repeated calls do not add up.
        // With the scene's 300 seconds, `used` 120 leaves 180, and 400 gives -100, raised to 0.
        t.remainingDuration = std::max(0, t.Duration - used);
        t.Pause = true;
        return t;
    }
    // Adding one half rounds to the nearest whole frame, so a quotient just under 50 still makes
    // 50 steps. Less than half a frame makes none: 0.005 s at 0.02 gives 0.75, cut to 0.
    void Run(float seconds, float dt = 0.02f) { Steps(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Null until StartFlow has run; Obj and the helpers built on it need it set.
    GameObject* scene = nullptr;
};
