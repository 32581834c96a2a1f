// Which element a finger lands on: the topmost, never one under a hidden panel, and never
// one that a panel lets pointers pass through.
#include "UITestSupport.h"

namespace {
// Two full-screen panels over a button; the back panel is drawn first.
const char* kStack = R"({
  "name": "C", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
  "children": [
    { "name": "Back", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image" } ],
      "children": [ { "name": "Button", "components": [
          { "type": "RectTransform", "sizeDelta": [200, 100] }, { "type": "Image" }, { "type": "Button" } ] } ] },
    { "name": "Front", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0] },
        { "type": "Image" }, { "type": "CanvasGroup" } ],
      "children": [ { "name": "Label", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Text", "text": "over", "raycastTarget": false } ] } ] },
    { "name": "Popup", "active": false, "components": [
        { "type": "RectTransform", "sizeDelta": [600, 400] }, { "type": "Image" } ] }
  ]
})";
} // namespace

TEST_F(UITest, TheTopmostElementIsHitAndHiddenOrPassThroughOnesAreNot) {
    Build(kStack);
    // On a 1280 x 720 screen the front panel ends at x = 640, and the button spans x 540 to 740
    // and y 310 to 410. The point called center is moved 20 pixels to the right so that it clears
    // the front panel and still lies on the button.
    const Vector2 center(660, 360), left(100, 360), right(1200, 360);
    struct Case {
        const char* what;
        // Changes add up from case to case, since the scene is built once. The order of the table
        // matters: a popup shown by one case stays up until another hides it. An empty function
        // leaves the scene as it was.
        std::function<void(UITest&)> change;
        Vector2 at;
        const char* expected;   // nullptr: nothing
    } cases[] = {
        {"left half: the front panel covers the back", nullptr, left, "Front"},
        {"right half: only the back panel", nullptr, right, "Back"},
        {"centre: the front panel's edge is over the button", nullptr, {630, 360}, "Front"},
        {"just right of the front panel: the button", nullptr, {650, 360}, "Button"},
        {"a label that ignores pointers lets its panel be hit", nullptr, {300, 400}, "Front"},
        {"hidden popup over the centre is not hit",
         [](UITest&) {}, center, "Button"},
        {"shown popup over the centre is hit",
         [](UITest& t) { t.Find("C")->transform().Find("Popup")->gameObject().SetActive(true); }, center, "Popup"},
        {"front panel that lets pointers through",
         [](UITest& t) {
             // The popup spans x 340 to 940, so it does not reach this case's point at 100. It
             // must be gone for the next case, which probes (650, 360) and expects nothing there.
             t.Find("C")->transform().Find("Popup")->gameObject().SetActive(false);
             t.Get<CanvasGroup>("C/Front")->blocksRaycasts = false;
         },
         left, "Back"},
        {"back panel hidden: the button under it goes with it",
         [](UITest& t) { t.Find("C/Back")->SetActive(false); }, {650, 360}, nullptr},
    };
    for (auto& k : cases) {
        if (k.change) k.change(*this);
        // The frame brings layout and drawing up to date with the change before the hit is looked
        // up.
        Step();
        GameObject* hit = UI::Raycast(k.at);
        if (!k.expected) EXPECT_EQ(hit, nullptr) << k.what;
        else {
            // ASSERT ends the test here, as the next line reads the name through the pointer.
            ASSERT_NE(hit, nullptr) << k.what;
            EXPECT_EQ(hit->name, k.expected) << k.what;
        }
    }
}

// Both elements are centred on (640, 360), and both probed points lie inside the large square A.
// The answer therefore depends on canvas order and on the true shape of the bar.
TEST_F(UITest, AHigherCanvasIsOverALowerOneAndATurnedElementIsHitByItsShape) {
    Build(R"({ "name": "Root", "children": [
        { "name": "Low", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 5 } ],
          "children": [ { "name": "A", "components": [ { "type": "RectTransform", "sizeDelta": [400, 400] }, { "type": "Image" } ] } ] },
        { "name": "High", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 9 } ],
          "children": [ { "name": "B", "rotation": [0, 0, 45], "components": [
              { "type": "RectTransform", "sizeDelta": [300, 20] }, { "type": "Image" } ] } ] } ] })");
    // The thin bar turned 45 degrees covers the diagonal through the centre, not the horizontal.
    ASSERT_NE(UI::Raycast({640 + 60, 360 + 60}), nullptr);
    EXPECT_EQ(UI::Raycast({640 + 60, 360 + 60})->name, "B");
    // This point is about 71 units away from the bar's axis, far beyond its half thickness of 10.
    // It is still inside the bar's upright bounding box, which reaches about 113 units to each
    // side, so a test against the box alone would wrongly return B.
    ASSERT_NE(UI::Raycast({640 + 100, 360}), nullptr);
    EXPECT_EQ(UI::Raycast({640 + 100, 360})->name, "A");
    // Swap the orders: the lower canvas is now drawn last, over the bar.
    Get<Canvas>("Root/Low")->sortingOrder = 20;
    // The new order, 20 against 9, is read after a frame has passed, once the canvases have been
    // put in order again.
    Step();
    EXPECT_EQ(UI::Raycast({640 + 60, 360 + 60})->name, "A");
    // A point outside the screen belongs to no element and gives nullptr.
    EXPECT_EQ(UI::Raycast({2000, 2000}), nullptr);
}
