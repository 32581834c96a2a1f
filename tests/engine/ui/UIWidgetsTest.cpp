// Sliders, toggles and text fields as a finger and the keyboard use them.
#include "UITestSupport.h"

namespace {
// The reference resolution equals the 1280 x 720 screen set by UITest, so sizes here are screen
// pixels. BindProbe sits on the root and receives the bindings of Volume, Music and Name; Steps
// has none, so its changes never reach the probe. The texts inside Name turn raycastTarget off,
// which leaves the field itself to take the tap.
const char* kWidgets = R"({
  "name": "C", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] }, { "type": "BindProbe" } ],
  "children": [
    { "name": "Volume", "components": [
        { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [400, 40] },
        { "type": "Image" },
        { "type": "Slider", "minValue": 0, "maxValue": 1, "value": 1, "fillRect": "Volume/Fill", "handleRect": "Volume/Handle",
          "onValueChanged": "BindProbe.Volume" } ],
      "children": [
        { "name": "Fill", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "Image" } ] },
        { "name": "Handle", "components": [ { "type": "RectTransform", "sizeDelta": [30, 50] }, { "type": "Image" } ] } ] },
    { "name": "Steps", "components": [
        { "type": "RectTransform", "anchoredPosition": [250, -60], "sizeDelta": [300, 300] },
        { "type": "Image" },
        { "type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "direction": "BottomToTop" } ] },
    { "name": "Music", "components": [
        { "type": "RectTransform", "anchoredPosition": [400, -300], "sizeDelta": [60, 60] },
        { "type": "Image" }, { "type": "Toggle", "isOn": true, "graphic": "Music/Check", "onValueChanged": "BindProbe.Fire" } ],
      "children": [ { "name": "Check", "components": [ { "type": "Image", "sprite": "builtin:check" } ] } ] },
    { "name": "Name", "components": [
        { "type": "RectTransform", "anchoredPosition": [-300, -200], "sizeDelta": [400, 60] },
        { "type": "Image" },
        { "type": "InputField", "characterLimit": 6, "textComponent": "Name/Text", "placeholder": "Name/Hint",
          "onEndEdit": "BindProbe.Say" } ],
      "children": [
        { "name": "Text", "components": [ { "type": "Text", "raycastTarget": false } ] },
        { "name": "Hint", "components": [ { "type": "Text", "text": "Your name", "raycastTarget": false } ] } ] }
  ]
})";
} // namespace

class UIWidgetsTest : public UITest {
protected:
    void SetUp() override {
        // The base SetUp must come first, since it creates the engine that Build instantiates
        // into. Build also steps once, so the widgets are laid out before a test looks at them.
        UITest::SetUp();
        Build(kWidgets);
        probe = Get<BindProbe>("C");
    }
    BindProbe* probe = nullptr;
};

TEST_F(UIWidgetsTest, ASliderFollowsTheFingerAndItsFillAndHandleFollowTheValue) {
    auto* slider = Get<Slider>("C/Volume");
    UIRect r = Get<RectTransform>("C/Volume")->screenRect();
    Vector2 quarter(r.x + r.width * 0.25f, r.center().y);
    // A press alone moves the value to the pointed place, with no drag needed: 100 of the 400
    // pixels from the left is 0.25 in a range of 0 to 1.
    Down(0, quarter);
    Step();
    EXPECT_NEAR(slider->value, 0.25f, 1e-3f);
    EXPECT_NEAR(probe->lastFloat, 0.25f, 1e-3f) << "the event's value reaches a one-argument method";
    // Dragging past the end clamps at the maximum.
    Move(0, {r.x + r.width * 0.6f, r.center().y});
    // This point is beyond the right end and also 100 above the middle. The slider keeps following
    // because the press began on it, and only the horizontal part counts.
    Move(0, {r.x + r.width * 2, r.center().y + 100});
    Step();
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    Move(0, {r.x + r.width * 0.5f, r.center().y});
    Up(0, {r.x + r.width * 0.5f, r.center().y});
    Step();
    EXPECT_NEAR(slider->value, 0.5f, 1e-3f);
    UIRect fill = Get<RectTransform>("C/Volume/Fill")->screenRect();
    // At 0.5 the fill covers 200 of the slider's 400 pixels, and the handle's centre lies on the
    // slider's centre.
    EXPECT_NEAR(fill.width, r.width * 0.5f, 0.01f);
    EXPECT_NEAR(Get<RectTransform>("C/Volume/Handle")->screenRect().center().x, r.center().x, 0.01f);
}

TEST_F(UIWidgetsTest, ASliderValueWrittenByCodeIsKeptInRangeAndAnnounced) {
    auto* slider = Get<Slider>("C/Volume");
    // Calls are counted relative to this number, so each expectation below reads as the events
    // raised since here.
    int before = probe->calls;
    slider->value = 0;   // a slider at zero is a real value, not an error
    Step();
    EXPECT_EQ(probe->calls, before + 1);
    EXPECT_FLOAT_EQ(probe->lastFloat, 0);
    // A direct write is checked on the next step: 7 is cut to the maximum of 1. That still differs
    // from the previous 0, so it raises the second event.
    slider->value = 7;
    Step();
    EXPECT_FLOAT_EQ(slider->value, 1);
    Step();
    EXPECT_EQ(probe->calls, before + 2) << "no change, no event";
    // The silent setter must also leave nothing for the next step to notice, or the count would
    // rise there.
    slider->SetValueWithoutNotify(0.3f);
    Step();
    EXPECT_EQ(probe->calls, before + 2);

    // Whole numbers, bottom to top.
    auto* steps = Get<Slider>("C/Steps");
    UIRect r = Get<RectTransform>("C/Steps")->screenRect();
    // 74% of the way up a range of 0 to 10 is 7.4, which whole numbers round to 7. UI coordinates
    // grow upwards, so no flip is needed for BottomToTop.
    Tap({r.center().x, r.y + r.height * 0.74f});
    EXPECT_FLOAT_EQ(steps->value, 7);
}

TEST_F(UIWidgetsTest, AToggleFlipsOnATapAndShowsItsMark) {
    auto* toggle = Get<Toggle>("C/Music");
    auto* check = Get<Image>("C/Music/Check");
    EXPECT_TRUE(check->enabled());
    Tap(Center("C/Music"));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());
    EXPECT_FALSE(probe->lastBool);
    // The count is absolute: building the tree with the toggle already on and the slider at 1
    // raised no event, and one tap raises exactly one.
    EXPECT_EQ(probe->calls, 1);
    // SetIsOn calls the binding at once, before any step, while the mark is only checked after the
    // next step.
    toggle->SetIsOn(true);
    EXPECT_TRUE(probe->lastBool);
    Step();
    EXPECT_TRUE(check->enabled());
}

TEST_F(UIWidgetsTest, ATextFieldTakesTypingUpToItsLimitAndEndsWithReturn) {
    auto* field = Get<InputField>("C/Name");
    auto* hint = Get<Text>("C/Name/Hint");
    ui->TypeText("ignored");   // not focused yet
    Step();
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(hint->enabled());
    Tap(Center("C/Name"));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui->focusedField(), field);
    ui->TypeText("Zoë");
    // "Zoë" takes three of the six places, so only "-Su" fits and the rest is dropped. The kept
    // text is seven bytes in UTF-8, so a byte limit would have cut it one letter earlier.
    ui->TypeText("-Survivor");
    Step();
    EXPECT_EQ(field->text, "Zoë-Su") << "six characters, counted as letters, not bytes";
    EXPECT_EQ(Get<Text>("C/Name/Text")->text, "Zoë-Su");
    // Three presses remove "u", "S" and "-", leaving the two-byte letter whole.
    ui->PressKey(UIService::Key::Backspace);
    ui->PressKey(UIService::Key::Backspace);
    ui->PressKey(UIService::Key::Backspace);
    Step();
    EXPECT_EQ(field->text, "Zoë");
    // Return ends the edit in one go: focus is released, the service forgets the field, and
    // onEndEdit gets the final text.
    ui->PressKey(UIService::Key::Return);
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(probe->lastText, "Zoë");
    EXPECT_EQ(ui->focusedField(), nullptr);
}

TEST_F(UIWidgetsTest, ATapElsewhereEndsTheEdit) {
    auto* field = Get<InputField>("C/Name");
    Tap(Center("C/Name"));
    ui->TypeText("Ann");
    // The bottom left corner lies outside all the widgets, so the tap hits nothing and only takes
    // the focus away. That must report the text just as Return does.
    Tap({5, 5});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(probe->log.back(), "Say Ann");
    // Emptied by code, the hint comes back.
    field->text.clear();
    // The field was changed without any key or event, so the hint can only be brought back by the
    // step looking at the text again.
    Step();
    EXPECT_TRUE(Get<Text>("C/Name/Hint")->enabled());
}
