// The camera rides with the living player as a kinematic trigger; at death the weapon in hand
// goes and the camera drops to the ground as a solid body.
#include "game/player/BodyFixture.h"

namespace {

using DropCameraTest = BodyFixture;

TEST_F(DropCameraTest, AliveTheCameraRidesWithTheBody) {
    Stick(0, 1);
    Seconds(1);
    Stick(0, 0);
    Seconds(0.5f);
    EXPECT_GT(player->transform().position().z, 3);
    EXPECT_NEAR(glm::length(head->transform().position() - player->transform().position() - Vector3(0, kStandEye, 0)), 0,
                1e-3f);
    EXPECT_TRUE(headBody->isKinematic);
    EXPECT_TRUE(headSphere->isTrigger);
    EXPECT_TRUE(hands->activeSelf());
}

TEST_F(DropCameraTest, DeathHidesTheWeaponAndDropsTheCameraToTheGround) {
    health->health = 0;
    Frames(1);
    EXPECT_FALSE(hands->activeSelf());
    EXPECT_FALSE(headSphere->isTrigger);
    EXPECT_FALSE(headBody->isKinematic);
    EXPECT_TRUE(headBody->useGravity);
    Seconds(2);
    // Through the player's own capsule (the two never push each other) onto the ground.
    EXPECT_NEAR(Eye(), headSphere->radius, 0.03f);
    EXPECT_LT(glm::length(Vector2(head->transform().position().x, head->transform().position().z)), 1.0f);
    // It keeps the weapon hidden while the player is dead.
    hands->SetActive(true);
    Frames(1);
    EXPECT_FALSE(hands->activeSelf());
}

TEST_F(DropCameraTest, MissingReferencesAreNamed) {
    LogCapture log;
    auto* cam = GameObject::Create("LooseCamera");
    cam->AddComponent<DropCamera>();
    Frames(1);
    EXPECT_TRUE(log.Contains("DropCamera on \"LooseCamera\": fields \"rbCamera\", \"colliderCamera\" and \"playerHealth\" must be set"));
}

} // namespace
