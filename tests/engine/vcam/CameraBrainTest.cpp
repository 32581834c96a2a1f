// The cutscene camera's brain: which virtual camera it renders from, and how it blends.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "platform/Render.h"
#include "platform/VirtualCamera.h"

class CameraBrainTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"vcam"});
        GameObject* camObj = GameObject::Create("Main_Cam");
        camera = camObj->AddComponent<Camera>();
        brain = camObj->AddComponent<CameraBrain>();
        player = GameObject::Create("Player");
        player->transform().SetPosition({10, 0, 0});
        ground = MakeVcam("GroundCam", 12, {0, 5, -10});
        zombies = MakeVcam("ZombiesCutSceneCam", 8, {20, 5, 0});
    }
    VirtualCamera* MakeVcam(const char* name, int priority, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->Priority = priority;
        return v;
    }
    Vector3 CamPos() const { return camera->transform().position(); }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* player = nullptr;
    VirtualCamera *ground = nullptr, *zombies = nullptr;
};

TEST_F(CameraBrainTest, RendersFromTheHighestPriorityLiveCamera) {
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), ground);
    EXPECT_FALSE(brain->IsBlending()) << "the first camera is taken at once";
    EXPECT_EQ(CamPos(), Vector3(0, 5, -10));
    // A hidden camera is not live, whatever its priority.
    zombies->Priority = 20;
    zombies->gameObject().SetActive(false);
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), ground);
    // Equal priorities: the one shown last wins.
    zombies->Priority = 12;
    zombies->gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), zombies);
}

TEST_F(CameraBrainTest, BlendsWithEaseInOutOverTwoSeconds) {
    Steps(1);
    // What the cutscene code does: the old camera drops to 8 and hides, the new one shows at 12.
    ground->Priority = 8;
    ground->gameObject().SetActive(false);
    zombies->Priority = 12;
    Steps(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), zombies);
    Steps(25);   // 0.5 s of 2: eased, so less than a quarter of the way
    float quarter = (CamPos().x - 0) / 20;
    EXPECT_GT(quarter, 0.05f);
    EXPECT_LT(quarter, 0.25f);
    Steps(25);   // half time: half way, by symmetry of the ease
    EXPECT_NEAR(CamPos().x, 10, 0.3f);
    Steps(50);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), Vector3(20, 5, 0));
}

TEST_F(CameraBrainTest, PerCameraBlendOverrideAndCut) {
    Steps(1);
    zombies->blendInTime = 0.5f;
    zombies->blendInStyle = CameraBlendStyle::Linear;
    zombies->Priority = 30;
    Steps(13);   // 0.24 s after the switch at linear speed
    EXPECT_NEAR(CamPos().x, 20 * (0.24f / 0.5f), 0.3f);
    Steps(20);
    EXPECT_FALSE(brain->IsBlending());
    ground->blendInTime = 0;   // a cut
    ground->Priority = 40;
    Steps(1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), Vector3(0, 5, -10));
}

TEST_F(CameraBrainTest, FollowsAndLooksAtTargets) {
    ground->Follow = &player->transform();
    ground->LookAt = &player->transform();
    ground->followOffset = {0, 3, -6};
    ground->bindingMode = FollowBinding::TargetYaw;
    ground->fieldOfView = 45;
    player->transform().SetRotation(Math::Euler(0, 90, 0));   // facing +X: behind it is -X
    Steps(1);
    EXPECT_NEAR(glm::length(CamPos() - Vector3(4, 3, 0)), 0, 1e-3f);
    Vector3 toPlayer = glm::normalize(Vector3(10, 0, 0) - CamPos());
    EXPECT_NEAR(glm::dot(camera->transform().forward(), toPlayer), 1, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
    // A camera with no targets stays where the cutscene put it (the kill shots).
    zombies->Priority = 50;
    zombies->blendInTime = 0;
    zombies->transform().SetPositionAndRotation({1, 2, 3}, Math::Euler(0, 45, 0));
    Steps(1);
    EXPECT_EQ(CamPos(), Vector3(1, 2, 3));
}
