// The player's template as the arena places it: its body parts are wired, it crouches and gets
// up, its steps are heard, and at death its camera drops.
#include "game/player/BodyFixture.h"

namespace {

// Loads the arena scene with physics, animation and audio running and follows its player through
// one continuous run: wiring, crouching, rising, walking, death. The stages share one player, so
// each relies on the state the previous one left, and death comes last because it puts the gun
// away and drops the camera. TearDown clears the touch axis even if an assertion ends the test
// early.
class PlayerPrefabTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics", "nav", "anim", "audio", "prefs"});
        ASSERT_TRUE(engine->LoadSceneNow("arena"));
        player = GameObject::Find("Player");
        ASSERT_TRUE(player);
        Steps(30);   // the pistol is out; the body rests
    }
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }
    GameObject* player = nullptr;
};

TEST_F(PlayerPrefabTest, TheBodyIsWiredCrouchesWalksAndDropsItsCameraAtDeath) {
    auto* sit = player->GetComponent<PlayerSitDown>();
    auto* walk = player->GetComponent<PlayerWalk>();
    auto* body = player->GetComponent<FirstPersonBodyController>();
    auto* manager = player->GetComponent<PlayerManager>();
    auto* health = player->GetComponent<Health>();
    ASSERT_TRUE(sit && walk && body && manager && health && player->GetComponent<PlayerCollisionDetection>());
    GameObject* head = player->transform().Find("Head") ? &player->transform().Find("Head")->gameObject() : nullptr;
    ASSERT_TRUE(head);
    auto* drop = head->GetComponent<DropCamera>();
    ASSERT_TRUE(drop && drop->rbCamera && drop->colliderCamera && drop->playerHealth == health && drop->playerCurrentGun);
    auto capsules = player->GetComponents<CapsuleCollider>();
    // The order of the components carries meaning here: the first capsule is the standing one, the
    // second the crouching one, which starts disabled.
    ASSERT_EQ(capsules.size(), 2u);
    EXPECT_EQ(sit->StandUp.Get(), capsules[0]);
    EXPECT_EQ(sit->SitDown.Get(), capsules[1]);
    EXPECT_FALSE(capsules[1]->enabled());
    EXPECT_TRUE(walk->audioWalk && walk->audioRun && walk->audioJump && walk->audioLanding);
    EXPECT_EQ(sit->cameraPlayer.Get(), &head->transform());

    // Taken while standing, this height is the baseline for the crouch, for the return to standing
    // and for the camera's fall at the end.
    float feet = player->transform().position().y;
    manager->Sit = true;
    Steps(50);
    EXPECT_TRUE(sit->stateSitDown);
    EXPECT_NEAR(player->transform().position().y, feet - PlayerSitDown::CrouchDrop, 0.03f);
    EXPECT_NEAR(head->transform().position().y, sit->posSitDown->position().y, 0.1f);
    EXPECT_TRUE(capsules[1]->enabled());
    manager->Sit = false;
    Steps(50);
    EXPECT_FALSE(sit->stateSitDown);
    EXPECT_NEAR(player->transform().position().y, feet, 0.03f);
    EXPECT_NEAR(head->transform().position().y, sit->posStandtUp->position().y, 0.1f);

    // The log is added only after the player has stood up again, so it records just the walk that
    // follows.
    auto* steps = player->AddComponent<PlayLog>();
    steps->source = walk->audioWalk;
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
    Steps(75);
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
    EXPECT_GE(steps->frames.size(), 2u) << "steps heard";

    // Fetched while the player is alive and checked to be active, so that finding it inactive
    // later can be put down to the death.
    GameObject* pistol = manager->ChangingGun->CurrentAnimator.gameObjForAnimator.Get();
    ASSERT_TRUE(pistol && pistol->activeSelf());
    health->health = 0;
    Steps(100);
    EXPECT_FALSE(pistol->activeSelf());
    EXPECT_LT(head->transform().position().y - feet, 0.3f) << "the camera lies on the ground";
}

} // namespace
