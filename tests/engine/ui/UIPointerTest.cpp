// Presses, releases and taps from several fingers at once, bound in data to a component.
#include "UITestSupport.h"

namespace {
// Fire and Run are held while pressed (press and release bindings), Scope is a tap.
const char* kHud = R"({
  "name": "HUD",
  "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] }, { "type": "BindProbe" } ],
  "children": [
    { "name": "Fire", "components": [
        { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-150, 150], "sizeDelta": [160, 160] },
        { "type": "Image", "sprite": "builtin:circle" },
        { "type": "Button", "onDown": ["BindProbe.Fire", true], "onUp": ["BindProbe.Fire", false],
          "pressedColor": [0.5, 0.5, 0.5, 1] } ] },
    { "name": "Run", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150], "sizeDelta": [160, 160] },
        { "type": "Image" },
        { "type": "Button", "onDown": ["BindProbe.Pick", 1], "onUp": ["BindProbe.Pick", 0] } ] },
    { "name": "Scope", "components": [
        { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [120, 80] },
        { "type": "Image" }, { "type": "Button", "onClick": "BindProbe.Ping" } ],
      "children": [ { "name": "Label", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Text", "text": "SCOPE" } ] } ] },
    { "name": "Drag", "components": [
        { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 120] },
        { "type": "Image" }, { "type": "DragProbe" } ] }
  ]
})";
} // namespace

class UIPointerTest : public UITest {
protected:
    void SetUp() override {
        // The base set-up comes first, because Build needs the engine it makes.
        UITest::SetUp();
        Build(kHud);
        probe = Get<BindProbe>("HUD");
    }
    // Borrowed from the scene and valid as long as the HUD exists. It sits on the root, above the
    // buttons, so their bindings find it without naming a target.
    BindProbe* probe = nullptr;
};

TEST_F(UIPointerTest, TwoFingersHoldTwoButtonsAndReleaseThemApart) {
    Vector2 fire = Center("HUD/Fire"), run = Center("HUD/Run");
    // The first argument is the finger's id. Each finger keeps its own pressed element, which is
    // what the rest of this test depends on.
    Down(0, fire);
    Down(1, run);
    Step();
    EXPECT_TRUE(probe->lastBool);
    EXPECT_EQ(probe->lastInt, 1);
    EXPECT_TRUE(Get<Button>("HUD/Fire")->isPressed());
    EXPECT_TRUE(Get<Button>("HUD/Run")->isPressed());
    EXPECT_TRUE(UI::IsPointerOverUI(0));

    // The first finger slides off the fire button and lifts: its release still reaches it.
    Move(0, {640, 600});
    Up(0, {640, 600});
    Step();
    EXPECT_FALSE(probe->lastBool);
    EXPECT_FALSE(Get<Button>("HUD/Fire")->isPressed());
    EXPECT_TRUE(Get<Button>("HUD/Run")->isPressed()) << "the other finger still holds run";
    // Still 1, as lifting the first finger must not send Run's release, which would set it to 0.
    EXPECT_EQ(probe->lastInt, 1);

    Up(1, run);
    Step();
    EXPECT_EQ(probe->lastInt, 0);
    // The log fixes the order as well as the number of calls, so a release sent twice would show
    // up here.
    std::vector<std::string> expected = {"Fire true", "Pick 1", "Fire false", "Pick 0"};
    EXPECT_EQ(probe->log, expected);
}

TEST_F(UIPointerTest, ATapNeedsTheReleaseOnTheSameButton) {
    Vector2 scope = Center("HUD/Scope");
    Tap(scope);   // on the label over the button: the button takes it
    EXPECT_EQ(probe->log, std::vector<std::string>{"Ping"});
    Down(-1, scope);
    Step();
    // The press was on Scope and the release is over an empty corner, so the call count stays at
    // 1.
    Up(-1, {5, 700});   // let go elsewhere: no tap
    Step();
    EXPECT_EQ(probe->calls, 1);
    // Down and up between two frames is still a tap.
    Down(-1, scope);
    Up(-1, scope);
    // Both events arrive before this frame. Looking at the finger's state once per frame would
    // find it up and miss the tap.
    Step();
    EXPECT_EQ(probe->calls, 2);
}

TEST_F(UIPointerTest, PressedAndDisabledLooks) {
    auto* fire = Get<Button>("HUD/Fire");
    auto* img = Get<Image>("HUD/Fire");
    Step();
    EXPECT_EQ(img->drawColor(), Color::White());
    Down(2, Center("HUD/Fire"));
    Step();
    // The pressed colour comes from the data, and the image itself is white, so the drawn colour
    // equals it.
    EXPECT_EQ(img->drawColor(), Color(0.5f, 0.5f, 0.5f, 1)) << "pressed";
    Up(2, Center("HUD/Fire"));
    Step();
    EXPECT_EQ(img->drawColor(), Color::White());

    // A disabled button shows its disabled look and takes no press.
    fire->interactable = false;
    Step();
    EXPECT_EQ(img->drawColor(), fire->disabledColor);
    Tap(Center("HUD/Fire"));
    // The 2 are the press and the release from the first half of the test. The tap on the disabled
    // button adds none.
    EXPECT_EQ(probe->calls, 2);
    // The same through a panel's group.
    fire->interactable = true;
    // The group is on the root, above the button. The button's own flag is true again, so
    // IsInteractable has to take the groups over it into account.
    Find("HUD")->AddComponent<CanvasGroup>()->interactable = false;
    Tap(Center("HUD/Fire"), 3);
    EXPECT_EQ(probe->calls, 2);
    EXPECT_FALSE(fire->IsInteractable());
}

TEST_F(UIPointerTest, AHiddenButtonLetsGoOfItsFinger) {
    GameObject* fire = Find("HUD/Fire");
    Down(0, Center("HUD/Fire"));
    Step();
    fire->SetActive(false);
    std::vector<std::string> released = {"Fire true", "Fire false"};
    // No frame has run since SetActive, so the release must be sent from within that call.
    // Otherwise the weapon bound to such a button could stay on while its button is gone.
    EXPECT_EQ(probe->log, released) << "hiding a held button releases it at once";
    Up(0, {0, 0});
    Step();
    EXPECT_EQ(probe->log, released) << "the finger's own release then reaches nothing";
    fire->SetActive(true);
    Step();
    // Showing the button again must not bring the old press back.
    EXPECT_FALSE(Get<Button>("HUD/Fire")->isPressed());
    Tap(Center("HUD/Fire"));
    // A full tap ends with the release, so the button works normally after having been hidden.
    EXPECT_EQ(probe->log.back(), "Fire false");
}

TEST_F(UIPointerTest, DragsBeginPastTheThresholdAndEndOnRelease) {
    auto* drag = Get<DragProbe>("HUD/Drag");
    Vector2 p = Center("HUD/Drag");
    Down(4, p);
    Move(4, p + Vector2(4, 0));   // a tremble is not a drag
    Step();
    EXPECT_EQ(drag->begins, 0);
    // This move passes the threshold. It starts the drag and is also reported as its first drag
    // step, so two moves give one begin and two drags.
    Move(4, p + Vector2(30, 5));
    Move(4, p + Vector2(60, 10));
    Step();
    EXPECT_EQ(drag->begins, 1);
    EXPECT_EQ(drag->drags, 2);
    // The total counts from where the tremble ended: 60 - 4 = 56, made up of 26 and 30. The first
    // 4 units are not handed on later.
    EXPECT_NEAR(drag->total.x, 56, 1e-3f);
    Up(4, p + Vector2(60, 10));
    Step();
    EXPECT_EQ(drag->ends, 1);
    // A drag does not cancel the click: press and release were on the same element, so both the
    // end and the click are sent.
    EXPECT_EQ(drag->clicks, 1) << "released over the same element";
}

TEST_F(UIPointerTest, LosingFocusReleasesHeldButtons) {
    Down(0, Center("HUD/Fire"));
    Step();
    // The finger is not lifted and no frame follows, so the release has to happen inside this
    // call. A game in the background cannot count on getting the finger's own release.
    engine->SetBackground(true);
    EXPECT_FALSE(probe->lastBool);
    EXPECT_FALSE(Get<Button>("HUD/Fire")->isPressed());
}
