// The menu played as a player plays it, by script, from a fresh store: the road from the name
// box and the main panel through the mode, chapter, shop and level lists into the level the bot
// then wins, the next level, home, and the saved progress after each step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LevelRun.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "game/level/LvLManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/WeaponSelectionManager.h"
#include "platform/Math.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

class MenuScriptTest : public EngineFixture {
protected:
    void SetUp() override { Start(); }
    // A fresh install: a new engine with an empty store, on the menu scene.
    void Start() {
        engine.reset();
        LevelChoice::Current().Reset();
        EngineSettings s;
        s.headless = true;
        s.contentDir = GS_CONTENT_DIR;
        s.seed = 11;
        engine = std::make_unique<Engine>(s);
        Application::quitRequested = false;
        ASSERT_TRUE(engine->LoadSceneNow(1)) << engine->lastLoadError();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
        Application::quitRequested = false;
    }
    // Runs a piece of script to its end; the test fails with its output when a step fails.
    std::string Script(const std::string& text) {
        std::ostringstream out;
        ScriptRunner runner(engine.get(), out);
        std::string error;
        EXPECT_TRUE(runner.Parse("skip-ads on\n" + text, "menu.txt", error)) << error;
        LevelRun run;
        run.script = &runner;
        int rc = run.PlayHeadless(*engine, 1.0f / 90, 200000);
        EXPECT_EQ(rc, 0) << out.str();
        EXPECT_TRUE(runner.finished()) << out.str();
        return out.str();
    }
    // What weapon 0 costs in the shop's catalogue.
    static int PistolPrice() {
        WeaponSelectionManager* shop = WeaponSelectionManager::Instance.Get();
        return shop && shop->_allWeaponData ? shop->_allWeaponData->_Weapon.at(0).WeaponPrice : -1;
    }
    static int Field(const std::string& out, const std::string& name) {
        size_t at = out.find("\"" + name + "\":");
        return at == std::string::npos ? -1000 : std::stoi(out.substr(at + name.size() + 3));
    }
};

// The first launch: the name box over a hidden menu (nothing of the main panel, nor its buttons
// beside it, shows through), then the main panel; a player who types nothing is "Guest".
constexpr const char* kNameBox =
    "until LET'S GO\nexpect-not PlayBtn\nexpect-not OpenShopBtn\nexpect-not OpenDailyBtn\nexpect-not ProfileCard\n"
    "tap LET'S GO\nuntil PlayBtn\nexpect OpenShopBtn\n";
// In the shop on a fresh install: no way on to the levels until weapon 0 is bought; the first-run
// wallet pays for it.
constexpr const char* kBuyWeapon0 =
    "expect WeaponSelectionPanel\nexpect-not NextSelectBtn\ntap UnlockCoinsBtn\nuntil NextSelectBtn\nuntil-not UnlockFlash\n";

// Each mode from the name box through the shop to its first level; the bot wins it, and the
// victory's keys are in the store. NEXT LEVEL plays the next level where the build has one, and
// otherwise leads back to the mode's level list; home is the main panel and a new choice.
TEST_F(MenuScriptTest, EveryModeFromTheNameBoxThroughTheShopToAWonLevelAndHome) {
    struct Case {
        const char* name;
        const char* toShop;        // from the mode choice to the shop
        int mode;
        const char* progressKey;
        const char* starKey;       // "" when the mode keeps no stars
        bool nextLevelExists;
    } cases[] = {
        {"career", "tap CAREER\ntap NEXT\nexpect ChapterSelePanel\nexpect ChapterSelePanel/Chapters/Chapter1/Frame\ntap NEXT\n",
         1, "LevelAt0", "Star10", true},
        {"flying", "tap FLYING\ntap NEXT\n", 2, "FlyLevel", "FlyStar1", false},
        {"transport", "tap TRANSPORT\ntap NEXT\n", 4, "TransportLevel", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), 500);   // the first-run wallet
        Script(kNameBox);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::FirstTime, 0), 2);
        EXPECT_EQ(Prefs::GetString(PrefKeys::PlayerName, ""), "Guest");

        Script("tap PLAY\nexpect ModeSelePanel\n" + std::string(c.toShop) + kBuyWeapon0);
        EXPECT_EQ(LevelChoice::Current().currentModeSelect, c.mode);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Weapon, -1), 0);
        const int coins = Prefs::GetInt(PrefKeys::Coins, 0);
        EXPECT_EQ(coins, 500 - PistolPrice());                // the pistol paid, and only it
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 0);

        Script("tap NEXT\nexpect LevelSelePanel\nexpect-not WeaponSelectionPanel\nexpect LevelSelePanel/Levels/Level1/Frame\n"
               "tap PLAY\nuntil ObjectivePanel 20\n");
        EXPECT_EQ(LevelChoice::Current().currentModeSelect, c.mode);
        EXPECT_EQ(LevelChoice::Current().currentLevel, 1);
        EXPECT_EQ(LevelChoice::Current().currentChapter, c.mode == 1 ? 1 : 0);

        std::string won = Script("play\n");
        ASSERT_NE(won.find("play: result {\"outcome\":\"victory\""), std::string::npos) << won;
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 1);
        if (*c.starKey) EXPECT_EQ(Prefs::GetInt(c.starKey, 0), Field(won, "stars"));
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), coins + Field(won, "coins"));
        if (c.mode == 1) EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 10);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);     // what was bought stays bought

        if (c.nextLevelExists) {
            std::string second = Script("tap NEXT LEVEL\nuntil ObjectivePanel 20\nplay\n");
            ASSERT_NE(second.find("play: result {\"outcome\":\"victory\""), std::string::npos) << second;
            EXPECT_EQ(LevelChoice::Current().currentLevel, 2);
            EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 2);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 20);
            Script("tap HOME\nuntil MainPanel 20\nexpect-not ObjectivePanel\n");
            EXPECT_EQ(LevelChoice::Current().currentModeSelect, 0);   // a new choice starts
            // The furthest level is chosen when the list opens again, past the shop, which now
            // lets the owner of weapon 0 straight on.
            Script("tap PLAY\ntap CAREER\ntap NEXT\ntap NEXT\nexpect NextSelectBtn\ntap NEXT\n"
                   "expect LevelSelePanel/Levels/Level3/Frame\nexpect-not LevelSelePanel/Levels/Level1/Frame\n");
            EXPECT_EQ(LevelChoice::Current().currentLevel, 3);
        } else {
            // This build has one level of the mode: NEXT LEVEL goes back to its list.
            Script("tap NEXT LEVEL\nuntil LevelSelePanel 20\nexpect LevelSelePanel/Levels/Level1/Frame\n"
                   "expect-not LevelSelePanel/Levels/Level2/Button\n");
            EXPECT_EQ(LevelChoice::Current().currentModeSelect, c.mode);
            EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 1);
            Script("tap BACK\nexpect ModeSelePanel\ntap BACK\nexpect MainPanel\n");
        }
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), c.nextLevelExists ? 2 : 1);
    }
}

// The free mode goes from its map list through the shop straight into the map: no level list,
// "FreeModeSet" holds the map and the level scene builds that map's level. (A free-mode map runs
// on its clock for twenty minutes, too long for the bot here; its result is the level tests'.)
TEST_F(MenuScriptTest, TheFreeModeGoesThroughTheShopToTheChosenMap) {
    Script(std::string(kNameBox) + "tap PLAY\ntap FREE MODE\ntap NEXT\nexpect FreeModeSelPanel\n"
           "expect FreeModeSelPanel/Maps/Map1/Frame\nexpect-not FreeModeSelPanel/Maps/Map2\ntap NEXT\n" + kBuyWeapon0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeModeSet, 0), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), 500 - PistolPrice());
    Script("tap NEXT\nuntil ObjectivePanel 20\nexpect-not LevelSelePanel\n");
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 3);
    ASSERT_TRUE(LvLManager::Instance);
    EXPECT_FALSE(LvLManager::Instance->ActiveObjectives.empty());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeModeSet, 0), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);
}

// The shop's BACK returns by the road that led to it; opened from the main panel's SHOP it has
// no NEXT (no level follows) and BACK closes it, leaving the career framed for PLAY.
TEST_F(MenuScriptTest, TheShopGoesBackByTheRoadThatLedToIt) {
    Script(kNameBox);
    struct Case {
        const char* name;
        const char* toShop;
        const char* backTo;
    } cases[] = {
        {"career", "tap PLAY\ntap CAREER\ntap NEXT\ntap NEXT\n", "ChapterSelePanel"},
        {"flying", "tap PLAY\ntap FLYING\ntap NEXT\n", "ModeSelePanel"},
        {"transport", "tap PLAY\ntap TRANSPORT\ntap NEXT\n", "ModeSelePanel"},
        {"free mode", "tap PLAY\ntap FREE MODE\ntap NEXT\ntap NEXT\n", "FreeModeSelPanel"},
        {"main panel", "tap SHOP\n", "MainPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(std::string(c.toShop) + "expect WeaponSelectionPanel\nexpect WeaponSelectionCamera\n"
               "expect-not MainPanel\nexpect-not OpenShopBtn\ntap BACK\nexpect " + c.backTo +
               "\nexpect-not WeaponSelectionPanel\nexpect-not WeaponSelectionCamera\n");
        // Back home for the next road.
        for (int page = 0; page < 3 && !ScriptRunner::OnScreen("MainPanel"); ++page) Script("tap BACK\n");
        ASSERT_TRUE(ScriptRunner::OnScreen("MainPanel"));
    }
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 1);
    // Owning weapon 0 does not give the main panel's shop a way on.
    Script("tap SHOP\ntap UnlockCoinsBtn\nuntil UpgradeBtn\nuntil-not UnlockFlash\nexpect WeaponSelectionPanel\nexpect-not NextSelectBtn\ntap BACK\nexpect MainPanel\n");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0), 0), 1);
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 1);
    Script("tap PLAY\nexpect ModeSelePanel\nexpect ModeSelePanel/Modes/Mode1/Frame\n");
}

// In the shop a finger's vertical drag tilts the shown weapon in place (its stage's turntable, at
// the weapon's height), while the sideways part turns the camera round it.
TEST_F(MenuScriptTest, AVerticalDragInTheShopTiltsTheWeaponInPlace) {
    Script(std::string(kNameBox) + "tap SHOP\nexpect WeaponSelectionPanel\n");
    UIService* ui = UIService::Current();
    ui->Layout();
    GameObject* area = GameObject::Find("/Canvas/WeaponSelectionPanel/DragArea");
    ASSERT_TRUE(area);
    Transform& models = GameObject::Find("/ShopStage/Models")->transform();
    Transform& pistol = *models.Find("Model0");
    const Vector3 at = pistol.position();
    const float upBefore = models.up().y;
    EXPECT_NEAR(upBefore, 1, 1e-4f);
    Vector2 finger = area->GetComponent<RectTransform>()->screenRect().center();
    ui->PointerDown(0, finger);
    engine->Step(1.0f / 60);
    for (int i = 0; i < 6; ++i) {
        finger.y += 20;
        ui->PointerMove(0, finger);
        engine->Step(1.0f / 60);
    }
    ui->PointerUp(0, finger);
    engine->Step(1.0f / 60);
    EXPECT_LT(models.up().y, std::cos(glm::radians(10.0f))) << "a 120 px drag tilts it by tens of degrees";
    EXPECT_NEAR(models.up().x, 0, 1e-4f) << "about the x axis only";
    EXPECT_NEAR(glm::distance(pistol.position(), at), 0, 1e-3f) << "the weapon turns where it stands";
}

// The daily reward's badge on the main panel shows exactly while a prize waits: at the first
// launch, gone once claimed, back when the device's clock reaches the next day.
TEST_F(MenuScriptTest, TheDailyBadgeShowsWhileAPrizeIsDue) {
    Script(std::string(kNameBox) + "expect ClaimImg\ntap DAILY\ntap ClaimBtn\nuntil RewardBox/Card/OkBtn\n"
           "tap RewardBox/Card/OkBtn\nexpect MainPanel\nexpect-not ClaimImg\n");
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::LastRewardTime));
    // Not yet a day: coming back to the main panel asks again, and there is still nothing.
    Script("clock +23\ntap PLAY\ntap BACK\nexpect MainPanel\nexpect-not ClaimImg\n");
    // The day comes round while the player looks at the main panel.
    Script("clock +1\nuntil ClaimImg 3\n");
    // A stale streak (two days and more) also has a prize waiting: day 1 again.
    Script("tap DAILY\ntap ClaimBtn\nuntil RewardBox/Card/OkBtn\ntap RewardBox/Card/OkBtn\nexpect-not ClaimImg\n"
           "clock +49\nuntil ClaimImg 3\n");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastReward, -5), -1);
}

// A first-time player's hands point the way along the career road; once the controls tutorial
// is done ("Tuortial" = 1) the menu shows none.
TEST_F(MenuScriptTest, HandPointersGuideAFirstTimePlayerOnly) {
    Script(std::string(kNameBox) + "expect PlayBtn/TuortialHand\ntap PLAY\nexpect Mode1/TuortialHand\n"
           "tap CAREER\ntap NEXT\nexpect Chapter1/TuortialHand\n");
    Prefs::SetInt(PrefKeys::Tuortial, 1);
    ASSERT_TRUE(engine->LoadSceneNow(1)) << engine->lastLoadError();
    Script("until PlayBtn\nexpect-not PlayBtn/TuortialHand\ntap PLAY\nexpect-not Mode1/TuortialHand\n"
           "tap CAREER\ntap NEXT\nexpect-not Chapter1/TuortialHand\n");
}

// Back goes one page back, and on the main panel asks before leaving; settings close with OK.
TEST_F(MenuScriptTest, BackKeyAndButtonsWalkBackAndQuitAsks) {
    Script(std::string(kNameBox) + "tap PLAY\ntap CAREER\ntap NEXT\ntap BACK\nexpect ModeSelePanel\ntap BACK\nexpect MainPanel\n"
           "tap ShowSettings\nexpect Settings\ntap OK\nexpect-not Settings\ntap QUIT\nexpect Leave Grave Shift?\n"
           "tap STAY\nexpect-not QuitDialog\nexpect MainPanel\n");
    EXPECT_FALSE(Application::quitRequested);
    Script("tap QUIT\ntap LEAVE\n");
    EXPECT_TRUE(Application::quitRequested);
}

// Chapters the player has not opened, or the build does not have, say why and stay unchosen.
TEST_F(MenuScriptTest, ALockedChapterSaysWhyAndChangesNothing) {
    Script(std::string(kNameBox) + "tap PLAY\ntap CAREER\ntap NEXT\nexpect ChapterSelePanel/Chapters/Chapter1/Frame\n"
           "expect 0%\nexpect ChapterSelePanel/Chapters/Chapter2/Card/Lock\ntap CHAPTER 2\n"
           "expect Finish chapter 1 to open chapter 2\nexpect ChapterSelePanel/Chapters/Chapter1/Frame\n"
           "expect-not ChapterSelePanel/Chapters/Chapter2/Frame\n");
    EXPECT_EQ(LevelChoice::Current().currentChapter, 1);
}

} // namespace
