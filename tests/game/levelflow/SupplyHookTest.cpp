// A supply hook over a road: its crate hangs from the start, a rider standing anywhere on a lorry's
// bed under it takes it, and the hook hangs another one only once its restock time has passed.
#include "game/levelflow/SupplyHook.h"

#include "platform/Physics.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

class SupplyHookTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics"});
        std::string error;
        auto crate = Prefab::LoadAsset("prefabs/kit/pickups/ammo_crate_hanging.json", error);
        ASSERT_TRUE(crate) << error;
        auto* go = GameObject::Create("AmmoHook");
        go->SetActive(false);
        go->transform().SetPosition({0, 2.9f, 0});
        hook = go->AddComponent<SupplyHook>();
        hook->pickup = crate;
        hook->restockAfter = 5;
        go->SetActive(true);
        rider = GameObject::Create("Rider");
        rider->SetActive(false);
        rider->tag = "Player";
        rider->transform().SetPosition({20, 0, 0});
        auto* body = rider->AddComponent<CapsuleCollider>();
        body->height = 1.8f;
        body->radius = 0.4f;
        body->center = {0, 0.9f, 0};
        rider->AddComponent<Rigidbody>()->isKinematic = true;
        rider->SetActive(true);
        Steps(2);
    }
    SupplyHook* hook = nullptr;
    GameObject* rider = nullptr;
};

TEST_F(SupplyHookTest, ARiderTakesItAnywhereOnTheBedAndItIsHungAgainAfterItsTime) {
    GameObject* first = hook->Hung();
    ASSERT_TRUE(first) << "a crate hangs from the start";
    EXPECT_EQ(hook->hungTimes, 1);
    // On the bed (1.1 m up) at its edge, 1.4 m off the road's middle.
    rider->transform().SetPosition({1.4f, 1.1f, 0});
    Steps(3);
    EXPECT_EQ(hook->Hung(), nullptr) << "the rider took it";
    rider->transform().SetPosition({20, 0, 0});
    // Nothing hangs until the restock time has passed; then exactly one more.
    while (!hook->Hung() && Time::time < 30) {
        EXPECT_EQ(hook->hungTimes, 1);
        Steps(1);
    }
    ASSERT_TRUE(hook->Hung()) << "hung again";
    EXPECT_EQ(hook->hungTimes, 2);
    Vector3 at = hook->Hung()->transform().position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.z, 0, 1e-4f);
    Steps(300);
    EXPECT_EQ(hook->hungTimes, 2) << "one crate at a time";
}

TEST_F(SupplyHookTest, TheWaitIsCountedFromTheMomentItWasTaken) {
    Steps(500);   // ten seconds with the crate hanging: no stock piles up
    ASSERT_TRUE(hook->Hung());
    rider->transform().SetPosition({0, 1.1f, 0});
    Steps(3);
    ASSERT_EQ(hook->Hung(), nullptr);
    const float taken = Time::time;
    rider->transform().SetPosition({20, 0, 0});
    while (!hook->Hung() && Time::time < taken + 30) Steps(1);
    EXPECT_GE(Time::time - taken, hook->restockAfter - 0.1f);
    EXPECT_LE(Time::time - taken, hook->restockAfter + 0.2f);
}

}  // namespace
