// The second action of a shot: a casing thrown out toward its point, a grenade launched along
// the muzzle; each call makes exactly one.
#include "game/weapons/ParticleSystemGrenade.h"
#include "game/weapons/ParticleSystemGun.h"
#include "game/weapons/ParticleSystemShootGun.h"
#include "support/EngineFixture.h"

namespace {

// The gun sits at the origin with two child points, the ejector at (0, 2, 0) and the target at (1,
// 3, 0), so the throw vector is (1, 1, 0), not normalised. Each test adds the one component it
// needs to the gun and calls its action directly, without going through an animation.
class CasingAndLaunchTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics"});
        // Gravity would add about 0.2 m/s downward in one 0.02 s step, four times the 0.05
        // tolerance on v.y, so the expected speeds hold only with it off.
        Physics::gravity = Vector3(0, 0, 0);
        gun = GameObject::Create("Gun");
        from = GameObject::Create("Ejector", &gun->transform());
        from->transform().SetPosition(Vector3(0, 2, 0));
        to = GameObject::Create("EjectTo", &gun->transform());
        to->transform().SetPosition(Vector3(1, 3, 0));
    }
    // A failed load is a non-fatal failure, because ASSERT cannot be used in a function that
    // returns a value. The test then goes on with an empty asset.
    Asset<Prefab> Load(const char* path) {
        std::string error;
        auto p = Prefab::LoadAsset(path, error);
        EXPECT_TRUE(p) << error;
        return p;
    }
    // Counts by exact object name, so it depends on the name inside each prefab. Objects already
    // destroyed but still listed are skipped.
    int Count(const char* name) {
        int n = 0;
        for (auto* go : gs::AllObjects())
            if (go->name == name && !go->IsDestroyed()) ++n;
        return n;
    }
    GameObject *gun = nullptr, *from = nullptr, *to = nullptr;
};

TEST_F(CasingAndLaunchTest, CasingsFlyTowardTheirPointOnePerCall) {
    auto* casings = gun->AddComponent<ParticleSystemGun>();
    casings->newBush = Load("prefabs/weapons/casing_pistol.json");
    casings->newPositionBuh = &from->transform();
    casings->movePositionBuh = &to->transform();
    casings->deltaForce = 0.01f;
    casings->ParticleSystemAction();
    EXPECT_EQ(Count("Casing"), 1);
    ASSERT_TRUE(casings->rbNewBush);
    EXPECT_TRUE(casings->createdNewBush && casings->forceIsApplid);
    EXPECT_EQ(casings->bushClone->transform().position(), Vector3(0, 2, 0));
    // The velocity is read only after a step has let the impulse act on the body.
    engine->Step(0.02f);
    Vector3 v = casings->rbNewBush->velocity();
    // An impulse of (1, 1, 0) x 0.01 on 0.01 kg: 1 m/s along (1, 1, 0), less a step of drag.
    EXPECT_NEAR(v.x, 1, 0.05f);
    EXPECT_NEAR(v.y, 1, 0.05f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
    casings->ParticleSystemAction();
    EXPECT_EQ(Count("Casing"), 2) << "one more per call";
    // 150 steps of 0.02 s make 3 s, which must outlast the lifetime of both casings.
    for (int i = 0; i < 150; ++i) engine->Step(0.02f);
    EXPECT_EQ(Count("Casing"), 0) << "casings clear themselves away";
}

TEST_F(CasingAndLaunchTest, ShotgunShellsToo) {
    auto* shells = gun->AddComponent<ParticleSystemShootGun>();
    shells->newBush = Load("prefabs/weapons/shell_shotgun.json");
    shells->newPositionBuh = &from->transform();
    shells->movePositionBuh = &to->transform();
    shells->ParticleSystemAction();
    EXPECT_EQ(Count("Shell"), 1);
    EXPECT_TRUE(shells->getForce);
    auto* inHand = GameObject::Create("InHand");
    shells->PatronMesh = inHand;
    // With SecondAction false, ShowPatron must switch the shell in the hand off.
    shells->SecondAction = false;
    shells->ShowPatron();
    EXPECT_FALSE(inHand->activeSelf());
}

TEST_F(CasingAndLaunchTest, LauncherSendsOneGrenadeAlongTheMuzzlePerCall) {
    auto* launcher = gun->AddComponent<ParticleSystemGrenade>();
    launcher->Grenade = Load("prefabs/weapons/grenade_launched.json");
    from->transform().SetEulerAngles(Vector3(0, 90, 0));   // the muzzle looks along +X
    launcher->newPositionEndGun = &from->transform();
    launcher->deltaForce = 2;
    launcher->ParticleSystemAction();
    EXPECT_EQ(Count("LaunchedGrenade"), 1);
    // Unlike createdNewBush, which stays true after a casing is thrown, this flag has to be down
    // again when the call returns.
    EXPECT_FALSE(launcher->createdGrenade) << "ready for the next one";
    engine->Step(0.02f);
    Vector3 v = launcher->rbNewGrenade->velocity();
    EXPECT_NEAR(v.x, 10, 0.1f) << "2 N·s on 0.2 kg";
    EXPECT_NEAR(v.z, 0, 0.01f);
    launcher->ParticleSystemAction();
    EXPECT_EQ(Count("LaunchedGrenade"), 2);
}

TEST_F(CasingAndLaunchTest, MissingTemplateIsReportedAndNothingIsMade) {
    auto* launcher = gun->AddComponent<ParticleSystemGrenade>();
    // The capture has to exist before the action runs to see its message. Neither the template nor
    // the muzzle point is set here.
    LogCapture log;
    launcher->ParticleSystemAction();
    EXPECT_TRUE(log.Contains("Grenade and newPositionEndGun must be set"));
    EXPECT_EQ(Count("LaunchedGrenade"), 0);
}

} // namespace
