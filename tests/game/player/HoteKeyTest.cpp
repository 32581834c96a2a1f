// The restart button and the slower look while aiming.
#include "game/player/FirstPersonBodyController.h"
#include "game/player/HoteKey.h"
#include "game/player/PlayerManager.h"
#include "platform/Input.h"
#include "support/EngineFixture.h"

namespace {

// Steps an engine and reads back two effects of a HoteKey component: the look sensitivity of a
// body on the same object, and the change to the first build scene. One test assembles its player
// by hand; the other gets HoteKey from scene files. The virtual button set there is not released
// by the test, so TearDown resets the input before the base teardown.
class HoteKeyTest : public EngineFixture {
protected:
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(HoteKeyTest, LookSensitivityFollowsTheScope) {
    StartEngine({"none"});
    auto* go = GameObject::Create("Player");
    auto* pm = go->AddComponent<PlayerManager>();
    auto* body = go->AddComponent<FirstPersonBodyController>();
    go->AddComponent<HoteKey>();
    EXPECT_EQ(body->mouseLook.XSensitivity, 2);
    pm->Scope = true;
    engine->Step(0.02f);
    EXPECT_EQ(body->mouseLook.XSensitivity, 0.5f);
    EXPECT_EQ(body->mouseLook.YSensitivity, 0.5f);
    pm->Scope = false;
    engine->Step(0.02f);
    EXPECT_EQ(body->mouseLook.XSensitivity, 2);
    EXPECT_EQ(body->mouseLook.YSensitivity, 2);
}

TEST_F(HoteKeyTest, RebootLoadsTheFirstSceneOnce) {
    // The order in this list gives the build indices, start 0 and level 1, so beginning in level
    // makes the jump to 0 visible.
    WriteFile("scenes/build.json", R"({"scenes":["start","level"]})");
    WriteFile("scenes/start.json", R"({"objects":[{"name":"Start"}]})");
    WriteFile("scenes/level.json", R"({"objects":[{"name":"Player","components":[{"type":"HoteKey"}]}]})");
    StartEngine({"none"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow("level"));
    engine->Step(0.02f);
    EXPECT_EQ(engine->activeScene().buildIndex, 1);
    InputState::SetButton(InputState::Source::Virtual, "Reboot", true);
    engine->Step(0.02f);
    EXPECT_EQ(engine->activeScene().buildIndex, 0);
    EXPECT_TRUE(GameObject::Find("Start"));
}

} // namespace
