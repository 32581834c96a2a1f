// The scope's three zoom steps.
#include "game/weapons/SniperZoom.h"
#include "platform/Input.h"
#include "support/EngineFixture.h"

namespace {

// Drives the zoom with virtual button presses on a running engine and reads the result from the
// camera's field of view. Each press spans two engine steps, one with the button down and one with
// it up, so the next press of the same button counts as a new one.
class SniperZoomTest : public EngineFixture {
protected:
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }
    void Press(const char* button) {
        InputState::SetButton(InputState::Source::Virtual, button, true);
        engine->Step(0.02f);
        InputState::SetButton(InputState::Source::Virtual, button, false);
        engine->Step(0.02f);
    }
};

TEST_F(SniperZoomTest, StepsInAndOutBetweenTheThreeAngles) {
    StartEngine({"none"});
    auto* go = GameObject::Create("Scope");
    auto* cam = go->AddComponent<Camera>();
    auto* zoom = go->AddComponent<SniperZoom>();
    zoom->camSniper = cam;
    cam->fieldOfView = 8;
    // Each end is pressed twice: a further ZoomUp stays at 1.5 and a further ZoomDown at 8,
    // without wrapping round.
    const std::pair<const char*, float> presses[] = {{"ZoomUp", 5},   {"ZoomUp", 1.5f}, {"ZoomUp", 1.5f},
                                                     {"ZoomDown", 5}, {"ZoomDown", 8},  {"ZoomDown", 8}};
    for (auto [button, fov] : presses) {
        SCOPED_TRACE(button);
        Press(button);
        EXPECT_EQ(cam->fieldOfView, fov);
    }
    cam->fieldOfView = 60;   // not one of the steps
    Press("ZoomUp");
    Press("ZoomDown");
    EXPECT_EQ(cam->fieldOfView, 60);
}

} // namespace
