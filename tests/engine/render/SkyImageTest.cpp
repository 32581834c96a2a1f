#include "OffscreenRender.h"

class SkyImage : public OffscreenRender {};

// The sky dome stops a little below the horizon; further down the camera's clear gives the
// sky's ground colour, so an empty world looks the same in every direction as with a full dome.
TEST_F(SkyImage, EmptyWorldShowsTheSkyAboveAndItsGroundColourBelow) {
    Start(160, 90);
    if (IsSkipped()) return;
    RenderSettings::skyGroundColor = Color(0.6f, 0.2f, 0.1f, 1);
    RenderSettings::skyZenithColor = Color(0.1f, 0.2f, 0.9f, 1);
    RenderSettings::skyHorizonColor = Color(0.5f, 0.5f, 0.9f, 1);
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->fieldOfView = 60;
    struct Case {
        const char* view;
        float pitch;   // degrees down
        int expectR, expectG, expectB;
    };
    const Case cases[] = {
        {"straight down", 90, 153, 51, 25},
        {"well below the horizon", 40, 153, 51, 25},
        {"straight up", -90, 25, 51, 229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        cam->transform().SetRotation(Math::Euler(c.pitch, 0, 0));
        Capture(0);
        Pixel p = Mean(70, 40, 90, 50);
        EXPECT_NEAR(p.r, c.expectR, 12) << p.r << "," << p.g << "," << p.b;
        EXPECT_NEAR(p.g, c.expectG, 12);
        EXPECT_NEAR(p.b, c.expectB, 12);
    }
    RenderSettings::Reset();
}
