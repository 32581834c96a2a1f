// Touch regions made from their widgets: a region follows its widget's laid-out rectangle (moved,
// resized, hidden, pushed in by the safe area), and a finger on a UI button's region is the
// button's alone: the region holds the finger, the button answers it, the game hears it once.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    return e;
}

class TouchControlsSetupTest : public EngineFixture {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        Screen::dpi = 160;
        InputState::Reset();
        StartEngine({"prefs", "ui", "input"});
        input = engine->GetService<InputService>();
        ui = UIService::Current();
        ASSERT_TRUE(input && ui);
        ui->SetScreenSize(1280, 720);
        input->mapper().SetScreen(1280, 720, 160);
        // A canvas of the screen's own size: one canvas unit is one pixel.
        scene = Instantiate(Prefab{"tests/touch_setup.json", Json::parse(R"({ "name": "HUD", "children": [
            { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
              "children": [
                { "name": "Panel", "components": [
                    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                    { "type": "TouchControlsSetup", "regions": [
                        { "name": "Fire2", "widget": "Fire" },
                        { "name": "Night", "widget": "NightSwitch", "shape": "Rect" },
                        { "name": "Stick", "kind": "Joystick", "widget": "Stick" },
                        { "name": "Look", "kind": "LookArea", "shape": "Rect", "center": [0.75, 0.5], "size": [0.5, 1],
                          "axisX": "Mouse X", "axisY": "Mouse Y" } ] } ],
                  "children": [
                    { "name": "Fire", "components": [
                        { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 200],
                          "sizeDelta": [200, 200] },
                        { "type": "Image" }, { "type": "Button" } ] },
                    { "name": "NightSwitch", "components": [
                        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-100, -100],
                          "sizeDelta": [120, 80] },
                        { "type": "Image" } ] },
                    { "name": "Stick", "components": [
                        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200],
                          "sizeDelta": [300, 300] },
                        { "type": "Image" } ] } ] } ] } ] })")});
        ASSERT_TRUE(scene);
        Steps(2);
    }
    void TearDown() override {
        std::string error;
        Settings::Apply("ui.safeArea.left=0", error);
        InputState::Reset();
        EngineFixture::TearDown();
    }
    const TouchRegion& Region(const char* name) {
        for (const TouchRegion& r : TouchControlsLayout::Current().regions)
            if (r.name == name) return r;
        static TouchRegion none;
        ADD_FAILURE() << "no region " << name;
        return none;
    }
    RectTransform& Rect(const char* path) {
        return *scene->transform().Find(std::string("Canvas/Panel/") + path)->gameObject().GetComponent<RectTransform>();
    }
    // The widget's centre as a finger reports it: a fraction of the screen from the top left.
    Vector2 FingerAt(const char* path) {
        Vector2 c = Rect(path).screenRect().center();
        return {c.x / 1280, 1 - c.y / 720};
    }
    void Send(const SDL_Event& e) { input->HandleEvent(e); }

    GameObject* scene = nullptr;
    InputService* input = nullptr;
    UIService* ui = nullptr;
};

TEST_F(TouchControlsSetupTest, ARegionIsItsWidgetsRectangleWhereverTheWidgetGoes) {
    const TouchRegion& fire = Region("Fire2");
    EXPECT_NEAR(fire.center.x, (1280 - 200) / 1280.0f, 1e-4f);
    EXPECT_NEAR(fire.center.y, 1 - 200 / 720.0f, 1e-4f);
    EXPECT_NEAR(fire.radius, 100 / 720.0f, 1e-4f) << "half the widget's shorter side, of the screen's shorter side";
    const TouchRegion& night = Region("Night");
    EXPECT_NEAR(night.size.x, 120 / 1280.0f, 1e-4f);
    EXPECT_NEAR(night.size.y, 80 / 720.0f, 1e-4f);
    EXPECT_NEAR(Region("Stick").radius, 150 / 720.0f, 1e-4f);
    EXPECT_NEAR(Region("Look").center.x, 0.75f, 1e-6f) << "a region without a widget keeps its numbers";

    // The layout moves the widget and grows it: the region follows in the next frame.
    Rect("Fire").anchoredPosition = {-400, 300};
    Rect("Fire").sizeDelta = {260, 260};
    Steps(1);
    EXPECT_NEAR(Region("Fire2").center.x, (1280 - 400) / 1280.0f, 1e-4f);
    EXPECT_NEAR(Region("Fire2").center.y, 1 - 300 / 720.0f, 1e-4f);
    EXPECT_NEAR(Region("Fire2").radius, 130 / 720.0f, 1e-4f);
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    EXPECT_EQ(layout.regions[static_cast<size_t>(layout.HitTest(FingerAt("Fire"), 1280, 720, 160))].name, "Fire2");

    // A hidden widget takes no finger: the look area behind it does.
    Rect("Fire").gameObject().SetActive(false);
    Steps(1);
    EXPECT_TRUE(Region("Fire2").hidden);
    int hit = TouchControlsLayout::Current().HitTest({(1280 - 400) / 1280.0f, 1 - 300 / 720.0f}, 1280, 720, 160);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(TouchControlsLayout::Current().regions[static_cast<size_t>(hit)].name, "Look");
    Rect("Fire").gameObject().SetActive(true);
    Steps(1);
    EXPECT_FALSE(Region("Fire2").hidden);
}

// Controls shown in the middle of a frame (a cutscene ends) take a finger that comes down before
// the next layout: the region does not wait for it.
TEST_F(TouchControlsSetupTest, ControlsShownMidFrameTakeAFingerAtOnce) {
    GameObject& panel = scene->transform().Find("Canvas/Panel")->gameObject();
    panel.SetActive(false);
    Steps(1);
    EXPECT_EQ(TouchControlsLayout::Current().regions.size(), TouchControlsLayout::Default().regions.size())
        << "the default layout stands while the controls are away";
    panel.SetActive(true);
    ASSERT_FALSE(Region("Fire2").hidden);
    EXPECT_NEAR(Region("Fire2").center.x, (1280 - 200) / 1280.0f, 1e-4f);
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    int hit = layout.HitTest(FingerAt("Stick"), 1280, 720, 160);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(layout.regions[static_cast<size_t>(hit)].name, "Stick");
}

TEST_F(TouchControlsSetupTest, RegionsKeepInsideTheSafeAreaWithTheirWidgets) {
    const float before = Region("Stick").center.x;
    std::string error;
    ASSERT_TRUE(Settings::Apply("ui.safeArea.left=60", error)) << error;   // a notch of 60 dp at 160 dpi: 60 px
    Steps(2);
    EXPECT_NEAR(Region("Stick").center.x * 1280, before * 1280 + 60, 0.5f) << "the stick moved in past the notch";
    EXPECT_NEAR(Region("Stick").center.x, FingerAt("Stick").x, 1e-4f);
}

TEST_F(TouchControlsSetupTest, AFingerOnAUIButtonsRegionIsTheButtonsAlone) {
    int clicks = 0;
    Button* fire = Rect("Fire").gameObject().GetComponent<Button>();
    fire->onClick.AddListener([&] { ++clicks; });
    ASSERT_TRUE(Region("Fire2").widgetActs);
    EXPECT_FALSE(Region("Night").widgetActs) << "a picture has no press of its own";

    // The finger reaches the UI (as the window's event watch hands it over) and the input layer.
    const Vector2 at = FingerAt("Fire");
    ui->PointerDown(0, {at.x * 1280, (1 - at.y) * 720});
    Send(Finger(SDL_FINGERDOWN, 1, at));
    Send(Finger(SDL_FINGERMOTION, 1, {at.x - 0.05f, at.y}));
    Steps(1);
    EXPECT_FALSE(TouchControls::GetButton("Fire2")) << "the region does not press a second time";
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 0) << "a finger on the button does not look around";
    ui->PointerUp(0, {at.x * 1280, (1 - at.y) * 720});
    Send(Finger(SDL_FINGERUP, 1, {at.x - 0.05f, at.y}));
    Steps(1);
    EXPECT_EQ(clicks, 1);

    // A region whose widget has no press of its own presses its button.
    Send(Finger(SDL_FINGERDOWN, 2, FingerAt("NightSwitch")));
    Steps(1);
    EXPECT_TRUE(VirtualInput::GetButton("Night"));
    Send(Finger(SDL_FINGERUP, 2, FingerAt("NightSwitch")));
    Steps(1);
    EXPECT_FALSE(VirtualInput::GetButton("Night"));
}

} // namespace
