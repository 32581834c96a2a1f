// The HUD of the real level scene under a player's finger: the heal button spends a kit only on
// a hurt player and offers the advertisement once the kits are gone, the weapon buttons switch to
// owned weapons only, pause stops the level's time and resume lets it run, the countdown starts at
// the level's length and a tap on it holds it, and the victory panel's next button goes on to the
// next level (and past a chapter's last level to the next chapter's first).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "engine/ads/AdsService.h"
#include "game/ads/AdPause.h"
#include "game/menus/AudioManager.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LevelPlayDriver.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/Timer.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/player/PlayerManager.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Audio.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "game/levelflow/GameManager.h"
#include "support/LevelSceneFixture.h"

namespace {

constexpr float kDt = 1.0f / 30;

class LevelHudTest : public LevelSceneFixture {
protected:
    void Step(float dt = kDt) {
        driver.Act(dt);
        engine->Step(dt);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) Step();
    }
    // Through the dialogue (and the wave's cutscene) until the controls show; nobody is shot.
    void PlayUntilControls() {
        driver.killAfter = 1e9f;
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui);
        for (float t = 0; t < 40 && !ui->GameControllPanel->activeInHierarchy(); t += kDt) Step();
        ASSERT_TRUE(ui->GameControllPanel->activeInHierarchy()) << "the controls never showed";
        Step();
    }
    // A finger's tap on a touch region, down in one frame and up in the next.
    void TapRegion(const char* region) {
        Vector2 at = LevelPlayDriver::RegionCentre(region);
        ASSERT_GE(at.x, 0) << "no touch region " << region;
        LevelPlayDriver::Finger(at, true);
        Step();
        LevelPlayDriver::Finger(at, false);
        Step();
    }
    // A finger's tap on a HUD widget's centre.
    void TapWidget(const char* path) {
        Transform* t = Canvas()->transform().Find(path);
        ASSERT_TRUE(t) << path;
        ASSERT_TRUE(t->gameObject().activeInHierarchy()) << path << " is hidden";
        UIRect r = t->GetComponent<RectTransform>()->screenRect();
        Vector2 size = UIService::Current()->screenSize();
        Vector2 at(r.center().x / size.x, 1 - r.center().y / size.y);
        LevelPlayDriver::Finger(at, true);
        Step();
        LevelPlayDriver::Finger(at, false);
        Step();
    }
    // Plays on until the weapon switch under way has ended (at most 6 s).
    void SettleSwitch() {
        Step();
        for (float t = 0; t < 6 && PlayerManager::Instance->ChangingGun->changeAnimation; t += kDt) Step();
        ASSERT_FALSE(PlayerManager::Instance->ChangingGun->changeAnimation) << "the switch never ended";
    }
    static GameObject* Canvas() { return GameObject::Find("Canvas"); }
    static GameObject& Hud(const char* path) { return Canvas()->transform().Find(path)->gameObject(); }
    static Health& PlayerHealth() { return *GameManager::Instance->FPP_Player->GetComponent<Health>(); }
    static Timer& LevelTimer() { return *UIManager::Instance->GameTimer->GetComponent<Timer>(); }
    static std::string TimerText() { return LevelTimer().uiText->text; }

    // Career level 1 with no kit left, in play, with the heal button's advertisement ready.
    void StartWithNoKitsAndTheHealAdLoaded() {
        Load(1, 1, 1, {{PrefKeys::HealthKit, 0}});
        PlayUntilControls();
        ASSERT_TRUE(engine->GetService<AdsService>());
        UIManager* ui = UIManager::Instance.Get();
        for (float t = 0; t < 10 && !ui->rwd->_rewardedAd; t += kDt) Step();
        ASSERT_TRUE(ui->rwd->_rewardedAd) << "the heal advertisement never loaded";
    }

    LevelPlayDriver driver;
};

TEST_F(LevelHudTest, AFullScreenAdvertisementPausesTheGameUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(StartWithNoKitsAndTheHealAdLoaded());
    AdsService* ads = engine->GetService<AdsService>();
    // The level's music plays; it is held with everything else.
    Sound* music = nullptr;
    for (Sound& m : AudioManager::instance->BG)
        if (m.source && m.source->isPlaying()) music = &m;
    ASSERT_TRUE(music) << "no music plays";
    TapRegion("Heal");   // no kit left: the heal offer
    for (float t = 0; t < 2 && !AdPause::active(); t += kDt) Step();
    ASSERT_TRUE(ads->overlay().visible());
    ASSERT_TRUE(AdPause::active());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(AudioListener::pause());
    const float gameTime = Time::time, musicAt = music->source->time();
    const std::string timer = TimerText();
    const bool scope = PlayerManager::Instance->Scope;
    const float health = PlayerHealth().health;
    TapRegion("Aim");   // the HUD takes no touch meanwhile
    Run(2);
    EXPECT_EQ(Time::time, gameTime) << "the game's time went on";
    EXPECT_EQ(TimerText(), timer);
    EXPECT_EQ(music->source->time(), musicAt) << "the music went on";
    EXPECT_EQ(PlayerManager::Instance->Scope, scope) << "a HUD button took a touch";
    EXPECT_EQ(PlayerHealth().health, health) << "the zombies went on attacking";
    // Watched to the end and closed: the game goes on with one more kit.
    for (float t = 0; t < 60 && !ads->overlay().watchedToEnd(); t += kDt) Step();
    ASSERT_TRUE(ads->overlay().Close());
    for (float t = 0; t < 2 && AdPause::active(); t += kDt) Step();
    EXPECT_FALSE(AdPause::active());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(AudioListener::pause());
    Run(0.5f);
    EXPECT_GT(Time::time, gameTime);
    EXPECT_GT(music->source->time(), musicAt);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, -1), 1);
}

TEST_F(LevelHudTest, HealOffersNoAdvertisementOnceTheLevelIsLost) {
    ASSERT_NO_FATAL_FAILURE(StartWithNoKitsAndTheHealAdLoaded());
    UIManager* ui = UIManager::Instance.Get();
    AdsService* ads = engine->GetService<AdsService>();
    PlayerHealth().health = 0;   // the defeat banner shows; the controls stay up under it a moment
    for (float t = 0; t < 2 && !ui->GameOverBarPanel->activeInHierarchy(); t += kDt) Step();
    ASSERT_TRUE(ui->GameOverBarPanel->activeInHierarchy());
    const int shown = ads->overlay().shownCount();
    TapRegion("Heal");
    Run(0.5f);
    EXPECT_EQ(ads->overlay().shownCount(), shown) << "an advertisement opened over the defeat banner";
    EXPECT_FALSE(ads->overlay().visible());
}

TEST_F(LevelHudTest, TheHealButtonSpendsAKitOnlyOnAHurtPlayerAndThenOffersTheAdvertisement) {
    LogCapture log;
    Load(1, 1, 1);
    PlayUntilControls();
    UIManager* ui = UIManager::Instance.Get();
    EXPECT_EQ(ui->NbrOfHealthKit->text, "3") << "a fresh install holds three kits";

    TapRegion("Heal");
    EXPECT_EQ(ui->NbrOfHealthKit->text, "3") << "at full health no kit is used";
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::HealthKit));

    // One tap of the finger, on the widget and its region at once, heals once and spends one kit.
    struct Case {
        float health;
        int kitsAfter;
        bool badge;
    } cases[] = {{40, 2, false}, {12, 1, false}, {5, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        PlayerHealth().health = c.health;
        TapWidget("GameControllPanel/HealButton");
        EXPECT_EQ(PlayerHealth().health, 100);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, -1), c.kitsAfter);
        EXPECT_EQ(ui->NbrOfHealthKit->text, std::to_string(c.kitsAfter));
        EXPECT_EQ(ui->Adshealthbth->activeInHierarchy(), c.badge);
    }
    // No kit left: the press offers the heal advertisement and heals nothing.
    PlayerHealth().health = 30;
    TapRegion("Heal");
    EXPECT_EQ(PlayerHealth().health, 30);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, -1), 0);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(LevelHudTest, WeaponButtonsSwitchToOwnedWeaponsOnly) {
    Load(1, 1, 1, {{PrefKeys::Buy(0), 1}, {PrefKeys::Buy(1), 1}});
    PlayUntilControls();
    UIManager* ui = UIManager::Instance.Get();
    auto current = [] { return PlayerManager::Instance->ChangingGun->CurrentAnimator.animationName; };
    Run(1);
    ASSERT_EQ(current(), "HandsGun") << "the level starts with the pistol";
    EXPECT_FALSE(Hud("GameControllPanel/WeaponButtons/Weapon1/Lock").activeSelf()) << "owned: no lock";
    EXPECT_TRUE(Hud("GameControllPanel/WeaponButtons/Weapon2/Lock").activeSelf()) << "not owned: locked";
    const std::string pistolName = ui->WeapoonNAme->text;

    TapRegion("Weapon2");
    Run(2);
    EXPECT_EQ(current(), "HandsGun") << "a weapon not owned is not switched to";
    EXPECT_TRUE(Hud("GameControllPanel/WeaponButtons/Weapon0/Select").activeSelf());
    EXPECT_FALSE(Hud("GameControllPanel/WeaponButtons/Weapon2/Select").activeSelf());

    TapRegion("Weapon1");
    EXPECT_FALSE(Hud("GameControllPanel/WeaponButtons/Weapon0/Select").activeSelf());
    EXPECT_TRUE(Hud("GameControllPanel/WeaponButtons/Weapon1/Select").activeSelf());
    SettleSwitch();   // the pistol goes down, the shotgun comes up
    EXPECT_EQ(current(), "HandsShootgun");
    EXPECT_NE(ui->WeapoonNAme->text, pistolName) << "the HUD names the weapon in hand";

    TapRegion("Weapon0");
    SettleSwitch();
    EXPECT_EQ(current(), "HandsGun");
    EXPECT_EQ(ui->WeapoonNAme->text, pistolName);
}

TEST_F(LevelHudTest, PauseStopsTheLevelsTimeAndResumeLetsItRun) {
    Load(1, 1, 1);
    PlayUntilControls();
    UIManager* ui = UIManager::Instance.Get();
    // Wait for the wave to be out and coming.
    for (float t = 0; t < 30 && EnemyInstiate::Instance->ActiveEnemies.empty(); t += kDt) Step();
    ASSERT_FALSE(EnemyInstiate::Instance->ActiveEnemies.empty());
    // Level 1's walkers wait among the graves until the player comes within their sight.
    GameManager::Instance->FPP_Player->transform().SetPosition({0, 0, -6});
    Run(3);

    TapRegion("Pause");
    ASSERT_TRUE(ui->PausePanel->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 0);
    // A tick whose second was already over may still show in the first frame; none after it.
    Step();
    const std::string frozen = TimerText();
    std::vector<Vector3> where;
    for (auto& e : EnemyInstiate::Instance->ActiveEnemies) where.push_back(e->transform().position());
    Run(3);
    EXPECT_EQ(TimerText(), frozen) << "the countdown stands still";
    for (size_t i = 0; i < where.size(); ++i)
        EXPECT_EQ(EnemyInstiate::Instance->ActiveEnemies[i]->transform().position(), where[i]) << "enemy " << i << " moved";

    TapWidget("PausePanel/Resume");
    EXPECT_FALSE(ui->PausePanel->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 1);
    Run(2.5f);
    EXPECT_NE(TimerText(), frozen) << "the countdown goes on";
    float moved = 0;
    for (size_t i = 0; i < where.size(); ++i)
        if (EnemyInstiate::Instance->ActiveEnemies.size() > i)
            moved = std::max(moved, Math::Distance(EnemyInstiate::Instance->ActiveEnemies[i]->transform().position(), where[i]));
    EXPECT_GT(moved, 0.5f) << "the enemies come on again";
}

TEST_F(LevelHudTest, GoingAwayMidFightOpensThePauseMenuAndTheGameWaitsThereForThePlayer) {
    Load(1, 1, 1);
    PlayUntilControls();
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_FALSE(ui->PausePanel->activeInHierarchy());
    engine->SetBackground(true);   // what "will enter background" does
    EXPECT_TRUE(ui->PausePanel->activeInHierarchy()) << "away mid-fight, but no pause menu";
    EXPECT_EQ(Time::timeScale, 0);
    engine->SetBackground(false);
    Run(1);
    EXPECT_TRUE(ui->PausePanel->activeInHierarchy()) << "back from away, the menu waits for the player";
    EXPECT_EQ(Time::timeScale, 0);
    // Away again while paused: the menu stays as it is, not opened twice.
    engine->SetBackground(true);
    engine->SetBackground(false);
    TapWidget("PausePanel/Resume");
    EXPECT_FALSE(ui->PausePanel->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(LevelHudTest, TheCountdownStartsAtTheLevelsLengthATapHoldsItAndItsEndLosesTheLevel) {
    LogCapture log;
    Load(1, 1, 1);
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui);
    for (float t = 0; t < 5 && !LevelPlayDriver::DialogueOpen(); t += kDt) Step();
    ASSERT_TRUE(LevelPlayDriver::DialogueOpen());
    for (float t = 0; t < 40 && LevelPlayDriver::DialogueOpen(); t += kDt) {
        EXPECT_FALSE(ui->GameTimer->activeInHierarchy()) << "hidden while the dialogue is open";
        Step();
    }
    ASSERT_FALSE(LevelPlayDriver::DialogueOpen());
    ASSERT_TRUE(ui->GameTimer->activeInHierarchy());
    EXPECT_EQ(TimerText(), "04:00") << "career 1-1 is a four-minute level";
    EXPECT_EQ(LevelTimer().Duration, 240);
    Run(1.1f);
    EXPECT_EQ(TimerText(), "03:59");

    PlayUntilControls();
    TapWidget("GameControllPanel/GameTimer");
    ASSERT_TRUE(LevelTimer().Pause);
    const std::string held = TimerText();
    Run(3);
    EXPECT_EQ(TimerText(), held);
    TapWidget("GameControllPanel/GameTimer");
    EXPECT_FALSE(LevelTimer().Pause);
    Run(2.1f);
    EXPECT_NE(TimerText(), held);

    // The last seconds run out: "00:00", then the time-up sign and the defeat.
    LevelTimer().remainingDuration = 1;
    for (float t = 0; t < 5 && !ui->GameOverBarPanel->activeInHierarchy(); t += kDt) Step();
    ASSERT_TRUE(ui->GameOverBarPanel->activeInHierarchy()) << "the end of time loses the level";
    EXPECT_EQ(TimerText(), "00:00");
    EXPECT_TRUE(LevelTimer().TimeFinish->activeInHierarchy());
    EXPECT_EQ(LevelTimer().uiFill->fillAmount, 0);
    Run(2.6f);
    EXPECT_TRUE(ui->GameOverPanel->activeInHierarchy());
    EXPECT_FALSE(ui->GameControllPanel->activeSelf());
    bool ended = false;
    for (const LogLine& line : log.Lines()) ended = ended || line.text == "End";
    EXPECT_TRUE(ended) << "the timer logs its end";
}

// The victory panel's next button: from level 1 the next scene plays level 2 of the chapter;
// past the last level the level scene has (here chapter 2 does not exist yet) it goes back to
// the menu's level list, the choice unchanged.
TEST_F(LevelHudTest, NextOnTheVictoryPanelGoesOnToTheNextLevelAndPastTheBuildsLastBackToTheList) {
    struct Case {
        const char* name;
        int wonChapter, wonLevel;   // the level the choice holds when the button is pressed
        int chapter, level;         // the choice the next scene starts with
        int listMode;               // the menu's level list to go back to; 0 = none
    } cases[] = {{"level 1", 1, 1, 1, 2, 0},
                 {"a chapter's tenth level", 1, 10, 2, 1, 0},
                 // No career has a fifth chapter: past the last the button leads back to the list.
                 {"past the last chapter", 4, 10, 4, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(1, 1, 1);
        if (HasFatalFailure()) return;
        driver = LevelPlayDriver{};
        for (float t = 0; t < 200 && !LevelPlayDriver::Won(); t += kDt) Step();
        ASSERT_TRUE(LevelPlayDriver::Won());
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui->WinNextBtn->activeInHierarchy());
        LevelChoice::Current().currentChapter = c.wonChapter;
        LevelChoice::Current().currentLevel = c.wonLevel;
        TapWidget("GameWinPanel/Next");
        EXPECT_EQ(LevelChoice::Current().currentChapter, c.chapter);
        EXPECT_EQ(LevelChoice::Current().currentLevel, c.level);
        EXPECT_EQ(LevelChoice::Current().returnToListMode, c.listMode);
        EXPECT_TRUE(Hud("LoadingScreen").activeInHierarchy()) << "the next scene loads through the loading screen";
        if (c.listMode == 0) {
            // The loading bar runs, then the level scene comes back with the next level's template.
            LvLManager* before = LvLManager::Instance.Get();
            for (float t = 0; t < 10 && LvLManager::Instance.Get() == before; t += kDt) Step();
            Run(0.5f);
            ASSERT_TRUE(LvLManager::Instance.Get());
            EXPECT_NE(LvLManager::Instance.Get(), before);
            EXPECT_EQ(LvLManager::Instance->LvlNum, c.level - 1);
            EXPECT_EQ(LvLManager::Instance->ActiveObjectives.size(), 2u) << "both next levels have two objectives";
            EXPECT_EQ(Time::timeScale, 1);
        }
        engine.reset();
    }
}

} // namespace
