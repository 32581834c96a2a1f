// World-to-screen projection and its inverses, headless (no window: the default screen size).
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "platform/Render.h"

class CameraProjection : public EngineFixture {
protected:
    // The 1280 by 720 screen gives the 16:9 aspect that the expected pixels below are worked out
    // from.
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        StartEngine({"none"});
        cam = GameObject::Create("Cam")->AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
    Camera* cam = nullptr;
};

TEST_F(CameraProjection, WorldToScreenPoint) {
    cam->transform().SetPosition({0, 1, 0});
    struct Case {
        Vector3 world;
        Vector3 screen;   // pixels from the bottom left; z = distance ahead
    };
    // Half of the 60 degree vertical view: tan(30) is about 0.577, so at depth 10 the top edge is
    // 5.77 above the axis and the right edge 5.77 * 1280 / 720 = 10.26 to the side.
    float t = std::tan(30 * Math::Deg2Rad);
    const Case cases[] = {
        {{0, 1, 10}, {640, 360, 10}},                       // straight ahead: the centre
        {{0, 1 + 10 * t, 10}, {640, 720, 10}},              // top edge of the view
        {{10 * t * 1280.0f / 720.0f, 1, 10}, {1280, 360, 10}},   // right edge
        {{0, 1, -10}, {640, 360, -10}},                     // behind: negative depth
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f);
        EXPECT_NEAR(s.y, c.screen.y, 0.05f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST_F(CameraProjection, TurnedCameraAndTheInverses) {
    cam->transform().SetPositionAndRotation({5, 2, 5}, Math::Euler(20, 135, 0));
    Vector3 world(1, 0.5f, -3);
    Vector3 s = cam->WorldToScreenPoint(world);
    // The inverse needs s.z as well as the pixel, since the depth picks one point along the line
    // of sight.
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - world), 0, 1e-3f);
    Ray ray = cam->ScreenPointToRay(s);
    Vector3 toWorld = glm::normalize(world - ray.origin);
    // The dot product of two unit vectors reaches 1 only when they point the same way, so the ray
    // must run through the world point.
    EXPECT_NEAR(glm::dot(ray.direction, toWorld), 1, 1e-5f);
    // The ray starts on the near plane, not at the camera: its origin's offset along forward is
    // the near distance.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), cam->nearClipPlane, 1e-4f);
    Vector3 v = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(v) - world), 0, 1e-3f);
}

TEST_F(CameraProjection, ViewportRectAndMainCamera) {
    // A scope camera drawn in the right half of the screen.
    cam->rect = {0.5f, 0, 0.5f, 1};
    cam->transform().SetPosition({0, 0, 0});
    Vector3 s = cam->WorldToScreenPoint({0, 0, 5});
    // The rect spans pixels 640 to 1280, so a point straight ahead lands at 640 + 640 / 2 = 960.
    EXPECT_NEAR(s.x, 960, 0.05f);
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(Camera::main(), cam) << "untagged, but the only camera";
    GameObject* tagged = GameObject::Create("FPP");
    tagged->tag = "MainCamera";
    Camera* fpp = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), fpp);
    // A disabled camera no longer counts as main even with the tag, so the untagged one is chosen
    // again.
    fpp->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
}
