// Career level 1 teaches a first-time player the controls: after the wave is shown the level's
// buttons wait behind two green lights (RUN first, then the weapons, then FIRE), the walkers stay
// where they rose until the player can shoot, and the finished tutorial is stored for good.
#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/enemies/EnemyAI.h"
#include "game/levelflow/GameManager.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/TuortialManager.h"
#include "game/menus/TypeWriterEffect1.h"
#include "platform/Prefs.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

// Plays career level 1 in a headless engine and checks which controls are on screen as the
// tutorial advances. Load builds the engine, plants the tutorial flag and loads the level;
// CloseDialogue then has to run before the tutorial can be watched. StepUntil drives all the
// waiting in game time, and PutPlayerAt stands the player on a light in place of walking. One test
// follows the tutorial from light to light, the other starts with the flag already stored and
// checks that the lights stay off.
class TuortialLevelTest : public EngineFixture {
protected:
    void Load(int tutorialFlag) {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        // A negative flag writes nothing, so reads of the key fall back to their default of 0. The
        // flag goes in before LoadLevel so that the level starts with it in place.
        if (tutorialFlag >= 0) Prefs::SetInt("Tuortial", tutorialFlag);
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The level choice is reached through a static accessor, not through the engine, so it is
        // reset here to keep it from the next test.
        LevelChoice::Current().Reset();
    }
    // Steps frames of 1/30 s until `done` holds; false after `seconds` of game time.
    template <class Done>
    bool StepUntil(Done done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no frame. With
        // 2 seconds this makes at most 60 steps, and the return below tests once more after the
        // last.
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            if (done()) return true;
            engine->Step(1.0f / 30);
        }
        return done();
    }
    // Reads the dialogue through to the objective.
    void CloseDialogue() {
        // This condition also acts: each time it is asked, it presses Next if the button is
        // active. A missing dialogue counts as not yet closed, so the wait goes on until one has
        // appeared and gone.
        auto closed = [] {
            auto* d = TypeWriterEffect1::Instance.Get();
            if (d && d->_Nextbtn && d->_Nextbtn->activeSelf()) d->Next();
            return d && !d->gameObject().activeInHierarchy();
        };
        ASSERT_TRUE(StepUntil(closed, 60)) << "the opening dialogue closes";
    }
    static bool Shown(const char* path) {
        // An object that is not found counts as hidden.
        GameObject* go = GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    static GameObject* Step(const char* name) {
        auto* tutorial = FindObjectOfType<TuortialManager>();
        return tutorial ? &tutorial->transform().Find(name)->gameObject() : nullptr;
    }
    static int Noticed() {
        int n = 0;
        // Each bool adds 0 or 1. With no walkers the sum is 0 too, so a check for 0 needs a
        // separate check that walkers exist.
        for (EnemyAI* ai : FindObjectsOfType<EnemyAI>()) n += ai->playerVisible();
        return n;
    }
    static void PutPlayerAt(GameObject& where) {
        GameObject& player = *GameManager::Instance->FPP_Player;
        player.transform().SetPosition(where.transform().position() + Vector3(0, 0.05f, 0));
    }
};

TEST_F(TuortialLevelTest, AFirstTimePlayerIsWalkedThroughTheControlsBeforeTheWalkersCome) {
    Load(-1);
    CloseDialogue();
    ASSERT_TRUE(FindObjectOfType<TuortialManager>()) << "level 1 carries the tutorial";
    // Both lights are looked up once and the pointers kept, so each can still be checked after it
    // goes dark.
    GameObject* step1 = Step("Step1");
    GameObject* step2 = Step("Step2");
    ASSERT_TRUE(StepUntil([&] { return step1->activeInHierarchy(); }, 30)) << "the kill cutscene starts the tutorial";
    EXPECT_TRUE(Shown("Canvas/GameControllPanel/RunButton"));
    EXPECT_TRUE(Shown("Canvas/GameControllPanel/Joystick"));
    for (const char* hidden : {"FireButton", "WeaponButtons", "AimButton", "ReloadButton", "JumpButton"})
        EXPECT_FALSE(Shown((std::string("Canvas/GameControllPanel/") + hidden).c_str())) << hidden;
    EXPECT_FALSE(step2->activeInHierarchy());
    EXPECT_GT(FindObjectsOfType<EnemyAI>().size(), 0u) << "the wave has risen";
    EXPECT_EQ(Noticed(), 0) << "no walker comes for a player who cannot shoot yet";

    PutPlayerAt(*step1);
    ASSERT_TRUE(StepUntil([&] { return step2->activeInHierarchy(); }, 2));
    EXPECT_FALSE(step1->activeInHierarchy());
    EXPECT_TRUE(Shown("Canvas/GameControllPanel/WeaponButtons"));
    EXPECT_FALSE(Shown("Canvas/GameControllPanel/FireButton"));
    // Passing the first light alone must not store the tutorial as done.
    EXPECT_EQ(Prefs::GetInt("Tuortial", 0), 0);

    PutPlayerAt(*step2);
    // No third light follows the second, so the fire button is the sign that this step is over.
    ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/GameControllPanel/FireButton"); }, 2));
    EXPECT_FALSE(step2->activeInHierarchy());
    EXPECT_EQ(Prefs::GetInt("Tuortial", 0), 1);
    for (const char* shown : {"AimButton", "ReloadButton", "JumpButton", "CrouchButton", "HealButton", "RunButton"})
        EXPECT_TRUE(Shown((std::string("Canvas/GameControllPanel/") + shown).c_str())) << shown;
    EXPECT_EQ(Noticed(), 0) << "the walkers are still where they rose";
}

TEST_F(TuortialLevelTest, ADoneTutorialLeavesEveryControlShownAndNoLightsLitAndTheGreetingUsesTheName) {
    Load(1);
    Prefs::SetString("PlayerName", "Ana");   // saved by the menu's name box
    ASSERT_TRUE(StepUntil([] { auto* d = TypeWriterEffect1::Instance.Get(); return d && d->LineNum == 0 && d->StoryText &&
                                                                              d->StoryText->text == "Hi! Mr.Ana"; }, 20))
        << "the opening line greets the player by the stored name";
    CloseDialogue();
    ASSERT_TRUE(StepUntil([] { return Shown("Canvas/GameControllPanel"); }, 30));
    // Past the cutscene's end and its tutorial call (headless frames: game time, not the clock).
    for (int i = 0; i < 10 * 30; ++i) engine->Step(1.0f / 30);
    // A tutorial that does not start gives no signal to wait for, so these checks follow a fixed
    // 300 frames. Made earlier, they could pass before a wrongly started tutorial had hidden
    // anything.
    EXPECT_TRUE(Shown("Canvas/GameControllPanel/FireButton"));
    EXPECT_TRUE(Shown("Canvas/GameControllPanel/WeaponButtons"));
    EXPECT_FALSE(Step("Step1")->activeInHierarchy());
    EXPECT_FALSE(Step("Step2")->activeInHierarchy());
    EXPECT_EQ(Prefs::GetInt("Tuortial", 0), 1);
}

} // namespace
