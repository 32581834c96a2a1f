// Crouching and getting up: the body's drop and its capsules, the camera's slide, a request while
// rising, and the tunnel zones that keep the player down under a low roof.
#include "game/player/BodyFixture.h"
#include "game/player/EnterInTunnel.h"

namespace {

class PlayerSitDownTest : public BodyFixture {
protected:
    // Checks the whole posture: flags, capsules, the ground test's capsule, feet and camera.
    void ExpectCrouched(bool crouched) {
        EXPECT_EQ(sit->SetPositionSit, crouched);
        EXPECT_EQ(sit->stateSitDown, crouched);
        EXPECT_EQ(sitDown->enabled(), crouched);
        EXPECT_EQ(standUp->enabled(), !crouched);
        EXPECT_EQ(body->m_Capsule.Get(), crouched ? sitDown : standUp);
        float drop = crouched ? PlayerSitDown::CrouchDrop : 0;
        EXPECT_NEAR(Feet(), -drop, 0.03f) << "on the ground either way";
        float eye = crouched ? kSitEye - drop : kStandEye;
        // The camera stops on the first frame at or past its mark.
        EXPECT_LE(std::abs(Eye() - eye), PlayerSitDown::CameraSpeed * kDt + 0.03f);
        EXPECT_TRUE(body->Grounded());
    }
};

TEST_F(PlayerSitDownTest, CrouchDropsTheBodyAtOnceAndSlidesTheCameraDownThenUp) {
    float eye = Eye(), feet = Feet();
    manager->Sit = true;
    Frames(1);
    EXPECT_TRUE(sit->SetPositionSit);
    EXPECT_FALSE(sit->stateSitDown) << "the camera is still on its way";
    EXPECT_NEAR(Feet(), feet - PlayerSitDown::CrouchDrop, 1e-4f);
    EXPECT_TRUE(sitDown->enabled());
    EXPECT_FALSE(standUp->enabled());
    EXPECT_NEAR(Eye(), eye - PlayerSitDown::CameraSpeed * kDt, 1e-4f) << "the camera slides; it does not drop with the body";
    EXPECT_EQ(body->m_Capsule.Get(), standUp) << "the ground test swaps once the camera is down";
    Seconds(1);
    ExpectCrouched(true);

    manager->Sit = false;
    Frames(1);
    EXPECT_FALSE(sit->SetPositionSit);
    EXPECT_TRUE(sit->stateSitDown) << "rising";
    EXPECT_TRUE(standUp->enabled());
    Seconds(1);
    ExpectCrouched(false);
}

TEST_F(PlayerSitDownTest, ACrouchRequestWhileRisingWaitsUntilTheCameraIsUp) {
    manager->Sit = true;
    Seconds(1);
    manager->Sit = false;
    Frames(2);
    manager->Sit = true;
    int risingFrames = 0;
    while (sit->stateSitDown && risingFrames < 100) {
        EXPECT_FALSE(sit->SetPositionSit) << "no new descent mid-rise";
        Frames(1);
        ++risingFrames;
    }
    EXPECT_GT(risingFrames, 3);
    Frames(1);
    EXPECT_TRUE(sit->SetPositionSit) << "and then it goes down again";
    Seconds(1);
    ExpectCrouched(true);
}

class TunnelTest : public PlayerSitDownTest {
protected:
    void SetUp() override {
        PlayerSitDownTest::SetUp();
        // A roof 1.5 m up over z 3..7: the standing capsule (1.8 m) does not fit, the crouched one
        // (1.2 m) does. The zone reaches a metre past each end.
        Box("Roof", {0, 1.75f, 5}, {3, 0.5f, 4});
        zone = Box("Zone", {0, 1, 5}, {3, 2, 6}, true);
        tunnel = zone->AddComponent<EnterInTunnel>();
        tunnel->playerSitDown = sit;
    }
    // Walks forward until the feet pass `z`.
    void WalkTo(float z) {
        Stick(0, 1);
        for (int i = 0; i < 200 && player->transform().position().z < z; ++i) Frames(1);
        Stick(0, 0);
        Seconds(0.5f);
        ASSERT_GE(player->transform().position().z, z);
    }
    GameObject* zone = nullptr;
    EnterInTunnel* tunnel = nullptr;
};

TEST_F(TunnelTest, ReleasingCrouchInsideKeepsThePlayerDownAndLeavingStandsThemUp) {
    manager->Sit = true;
    Seconds(1);
    WalkTo(4.5f);
    EXPECT_TRUE(sit->inTunnel);
    manager->Sit = false;
    Seconds(1);
    ExpectCrouched(true);
    WalkTo(6.5f);   // still under the roof
    ExpectCrouched(true);
    WalkTo(9.0f);   // out of the zone: up without a touch
    EXPECT_FALSE(sit->inTunnel);
    Seconds(1);
    ExpectCrouched(false);
}

TEST_F(TunnelTest, OnlyThePlayerMarksTheZoneAndTheFlagCanBeSetByCall) {
    // A crate sliding through the zone is not the player.
    auto* crate = Box("Crate", {0, 0.5f, 5}, {0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>();
    Seconds(0.5f);
    EXPECT_FALSE(sit->inTunnel);
    // Animation events and controls set it by name.
    manager->Sit = true;
    Seconds(1);
    sit->ChangingInTunnel(true);
    manager->Sit = false;
    Seconds(1);
    ExpectCrouched(true);
    sit->ChangingInTunnel(false);
    Seconds(1);
    ExpectCrouched(false);
}

// A zone placed by a level template names no player: it takes the crouch of the one who walks in.
TEST_F(TunnelTest, AZoneWithoutItsCrouchTakesTheEnteringPlayers) {
    tunnel->playerSitDown = nullptr;
    LogCapture log;
    manager->Sit = true;
    Seconds(1);
    WalkTo(4.5f);
    EXPECT_TRUE(sit->inTunnel);
    EXPECT_EQ(tunnel->playerSitDown.Get(), sit);
    WalkTo(9.0f);
    EXPECT_FALSE(sit->inTunnel);
    EXPECT_EQ(log.Count("EnterInTunnel on \"Zone\""), 0);
}

} // namespace
