// The real menu scene over several launches on one store: the name box at the first launch only,
// "Guest" on the profile card, and the rate prompt from the third start.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/menus/AvatarsSel.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/RatePrompt.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace {

// Plays a player's first three launches of the real menu scene in one headless engine. The engine
// is built once per test and kept while Launch() loads the scene again, so what one launch stores
// in the prefs is there for the next. The checks look objects up by path and ask whether they are
// active.
class ProfileMenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);   // every service, the store in memory
    }
    void TearDown() override {
        engine.reset();
        LevelChoice::Current().Reset();
    }
    void Launch() {
        ASSERT_TRUE(engine->LoadSceneNow("menu")) << engine->lastLoadError();
        // The steps let the freshly loaded scene's objects start and update before a check looks
        // at them.
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 30);
    }
    // A path that finds nothing counts as not shown, the same as an object that is there but
    // hidden.
    static bool Shown(const char* path) {
        GameObject* go = GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(ProfileMenuSceneTest, FirstLaunchAsksTheNameAndTheThirdAsksForARating) {
    Launch();
    EXPECT_TRUE(Shown("Profile/ChangenameBox")) << "a fresh install opens the name box";
    EXPECT_FALSE(Shown("RatePrompt/Panel"));
    auto* profile = FindObjectOfType<AvatarsSel>();
    ASSERT_TRUE(profile);
    // Saved with nothing typed: the name falls back to "Guest", and the stored name keeps the box
    // shut at the next launch.
    profile->SaveName();
    EXPECT_FALSE(Shown("Profile/ChangenameBox"));
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Guest");
    EXPECT_EQ(GameObject::Find("Canvas/ProfileCard/Name")->GetComponent<Text>()->text, "Guest");

    Launch();
    EXPECT_FALSE(Shown("Profile/ChangenameBox")) << "the second launch goes straight to the menu";
    EXPECT_FALSE(Shown("RatePrompt/Panel"));
    EXPECT_EQ(GameObject::Find("Canvas/ProfileCard/Name")->GetComponent<Text>()->text, "Guest");

    Launch();
    EXPECT_EQ(Prefs::GetInt("gameOpenCounter", 0), 3);
    EXPECT_TRUE(Shown("RatePrompt/Panel")) << "the third start asks for a rating";
    EXPECT_TRUE(Shown("RatePrompt/Panel/StarsCard"));
    // No star is chosen yet, so there is no rating to send.
    EXPECT_FALSE(GameObject::Find("RatePrompt/Panel/StarsCard/RateBtn")->GetComponent<Button>()->interactable);
}

} // namespace
