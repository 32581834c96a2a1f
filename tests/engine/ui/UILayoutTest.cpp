// Layout by anchors at two phone-like screens: the same authored layout must land on the
// same relative places, scaled by the canvas.
#include <cmath>

#include "UITestSupport.h"
#include "platform/Render.h"
#include "platform/Settings.h"

namespace {
// With anchors apart, sizeDelta is added to the span between them: the bar is 200 - 10 = 190 wide
// in its 200-wide parent, and Stretch loses 40 in each direction. With anchors together, it is the
// size itself. Anchor y = 0 is the bottom edge.
const char* kLayout = R"({
  "name": "Canvas",
  "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5 } ],
  "children": [
    { "name": "TopRight", "components": [
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "sizeDelta": [200, 100], "anchoredPosition": [-20, -20] },
        { "type": "Image" } ],
      "children": [
        { "name": "Bar", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [-10, 40] },
            { "type": "Image" } ] } ] },
    { "name": "Stretch", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40] },
        { "type": "Image" } ] },
    { "name": "BottomCenter", "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
          "sizeDelta": [300, 80], "anchoredPosition": [0, 30] },
        { "type": "Image" } ] },
    { "name": "Turned", "rotation": [0, 0, 90], "components": [
        { "type": "RectTransform", "sizeDelta": [200, 100] }, { "type": "Image" } ] },
    { "name": "Doubled", "scale": [2, 2, 1], "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "sizeDelta": [50, 50], "anchoredPosition": [10, 10] },
        { "type": "Image" } ] }
  ]
})";

struct ScreenCase {
    int w, h;
    float scale;   // what the canvas must scale by: geometric blend of the width and height ratios
};

// x and y are the lower-left corner in pixels. EXPECT is used throughout, so one failure still
// reports the other sides, and the text tells which element and screen it was.
void ExpectRect(const UIRect& r, float x, float y, float w, float h, const std::string& what) {
    const float tol = 0.05f;
    EXPECT_NEAR(r.x, x, tol) << what;
    EXPECT_NEAR(r.y, y, tol) << what;
    EXPECT_NEAR(r.width, w, tol) << what;
    EXPECT_NEAR(r.height, h, tol) << what;
}
} // namespace

class UILayoutAtScreen : public UITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UILayoutAtScreen, AnchorsPivotsAndTransformsLandWhereAuthored) {
    ScreenCase sc = GetParam();
    ui->SetScreenSize(sc.w, sc.h);
    Build(kLayout);
    const float s = sc.scale, W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
    auto* canvas = Get<Canvas>("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    EXPECT_NEAR(canvas->size().x, W / s, 0.01f);

    std::string at = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " ";
    ExpectRect(Get<RectTransform>("Canvas/TopRight")->screenRect(), W - 220 * s, H - 120 * s, 200 * s, 100 * s,
               at + "top-right box");
    ExpectRect(Get<RectTransform>("Canvas/TopRight/Bar")->screenRect(), W - 215 * s, H - 70 * s - 20 * s, 190 * s,
               40 * s, at + "bar stretched across its parent");
    ExpectRect(Get<RectTransform>("Canvas/Stretch")->screenRect(), 20 * s, 20 * s, W - 40 * s, H - 40 * s,
               at + "stretched with insets");
    ExpectRect(Get<RectTransform>("Canvas/BottomCenter")->screenRect(), W / 2 - 150 * s, 30 * s, 300 * s, 80 * s,
               at + "bottom centre");
    // A quarter turn swaps the bounds' width and height about the centre.
    ExpectRect(Get<RectTransform>("Canvas/Turned")->screenRect(), W / 2 - 50 * s, H / 2 - 100 * s, 100 * s, 200 * s,
               at + "turned");
    ExpectRect(Get<RectTransform>("Canvas/Doubled")->screenRect(), 10 * s, 10 * s, 100 * s, 100 * s,
               at + "scaled about its pivot");
}

INSTANTIATE_TEST_SUITE_P(TwoPhones, UILayoutAtScreen,
                         ::testing::Values(ScreenCase{1280, 720, 2.0f / 3.0f}, ScreenCase{2400, 1080, std::sqrt(1.25f)}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST_F(UITest, MatchWidthOrHeightPicksTheAxisThatScales) {
    struct Case {
        float match;
        float expected;   // at 2400x1080 against 1920x1080
    } cases[] = {{0, 1.25f}, {1, 1.0f}};
    ui->SetScreenSize(2400, 1080);
    Build(R"({ "name": "C", "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ] })");
    auto* c = Get<Canvas>("C");
    for (auto& k : cases) {
        c->matchWidthOrHeight = k.match;
        // The field is changed on a live canvas, and this call applies it without running a frame.
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(c->scaleFactor(), k.expected, 1e-4f) << "match " << k.match;
    }
}

TEST_F(UITest, ScreenPositionMovesThePivotToAPixel) {
    Build(R"({ "name": "C", "components": [ { "type": "Canvas" } ],
               "children": [ { "name": "Icon", "components": [
                   { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [64, 64] },
                   { "type": "Image" } ] } ] })");
    auto* rt = Get<RectTransform>("C/Icon");
    // The icon is anchored to the lower-right corner, so the pixel has to be turned into an offset
    // from there. Writing the final position alone would be undone by the next layout, which the
    // second check would show.
    rt->SetScreenPosition({300, 200});
    EXPECT_NEAR(rt->screenPosition().x, 300, 1e-3f);   // seen at once ...
    Step();
    EXPECT_NEAR(rt->screenPosition().x, 300, 1e-3f);   // ... and after the next layout
    EXPECT_NEAR(rt->screenPosition().y, 200, 1e-3f);
    float s = Get<Canvas>("C")->scaleFactor();
    // Moving the icon must leave its size alone: 64 units at the canvas scale.
    EXPECT_NEAR(rt->screenRect().width, 64 * s, 1e-3f);
}

TEST_F(UITest, HiddenBranchesAreNeitherDrawnNorLaidOutAgain) {
    Build(R"({ "name": "C", "components": [ { "type": "Canvas" } ],
               "children": [
                 { "name": "Shown", "components": [ { "type": "Image" } ] },
                 { "name": "Hidden", "active": false, "components": [ { "type": "Image" } ],
                   "children": [ { "name": "Inner", "components": [ { "type": "Image" } ] } ] } ] })");
    int drawn = 0;
    for (auto& item : ui->drawList()) {
        // Inner is active itself and is left out because its parent is not.
        EXPECT_NE(item.graphic->gameObject().name, "Inner");
        EXPECT_NE(item.graphic->gameObject().name, "Hidden");
        ++drawn;
    }
    // The exact count also keeps the loop honest, as an empty draw list would pass the checks
    // inside it.
    EXPECT_EQ(drawn, 1);
}

// A phone's screen: a notch and rounded corners take dp off its edges, its density decides how
// big a canvas unit may come out at least, and a small button still takes a finger 48 dp wide.
class PhoneScreen : public UITest {
protected:
    void TearDown() override {
        for (const char* s : {"ui.safeArea.left=0", "ui.safeArea.right=0", "ui.safeArea.top=0", "ui.safeArea.bottom=0",
                              "ui.minUnitDp=0"}) {
            std::string error;
            Settings::Apply(s, error);
        }
        Screen::dpi = 160;
        UITest::TearDown();
    }
    static void Set(const std::string& assignment) {
        std::string error;
        ASSERT_TRUE(Settings::Apply(assignment, error)) << error;
    }
};

TEST_F(PhoneScreen, EveryCanvasIsLaidOutInsideTheSafeArea) {
    Screen::dpi = 320;   // two pixels per dp
    ui->SetScreenSize(2400, 1080);
    Set("ui.safeArea.left=40");
    Set("ui.safeArea.right=10");
    Set("ui.safeArea.top=5");
    Build(kLayout);
    const float s = std::sqrt(1.25f);   // the whole screen still sets the scale
    const float left = 80, right = 20, top = 10, W = 2400 - left - right, H = 1080 - top;
    EXPECT_NEAR(Get<Canvas>("Canvas")->scaleFactor(), s, 1e-4f);
    ExpectRect(ui->SafeArea(), left, 0, W, H, "safe area");
    ExpectRect(Get<RectTransform>("Canvas/TopRight")->screenRect(), left + W - 220 * s, H - 120 * s, 200 * s, 100 * s,
               "top-right box clear of the corner");
    ExpectRect(Get<RectTransform>("Canvas/Stretch")->screenRect(), left + 20 * s, 20 * s, W - 40 * s, H - 40 * s,
               "stretched over the safe area");
    ExpectRect(Get<RectTransform>("Canvas/Doubled")->screenRect(), left + 10 * s, 10 * s, 100 * s, 100 * s,
               "bottom-left box clear of the notch");
    // Insets that would leave half the screen or less are someone else's screen's: ignored.
    Screen::dpi = 640;
    Set("ui.safeArea.left=200");   // 800 px each side of 2400
    Set("ui.safeArea.right=200");
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(ui->SafeArea().x, 0, 1e-4f);
    EXPECT_NEAR(ui->SafeArea().width, 2400, 1e-4f);
}

TEST_F(PhoneScreen, ACanvasUnitNeverComesOutSmallerThanTheDensityAllows) {
    struct Case {
        float dpi, minUnitDp;
        float expected;   // canvas scale at 1280x720 against 1920x1080 [px per unit]
    } cases[] = {
        {160, 0, 2.0f / 3.0f},      // off: the reference resolution alone
        {160, 0.44f, 2.0f / 3.0f},  // a desktop's density: the reference scale is bigger anyway
        {320, 0.44f, 0.88f},        // a small screen of high density: 0.44 dp = 0.88 px
    };
    ui->SetScreenSize(1280, 720);
    Build(kLayout);
    for (const Case& c : cases) {
        Screen::dpi = c.dpi;
        Set("ui.minUnitDp=" + std::to_string(c.minUnitDp));
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(Get<Canvas>("Canvas")->scaleFactor(), c.expected, 1e-4f) << c.dpi << " dpi, " << c.minUnitDp << " dp";
    }
}

TEST_F(PhoneScreen, ASmallButtonTakesAFingerFortyEightDpWideAndTheNearestSmallButtonWins) {
    Screen::dpi = 160;   // a dp is a pixel: 48 dp = 48 px
    Build(R"({ "name": "C", "components": [ { "type": "Canvas", "scaleWithScreenSize": false } ],
               "children": [
                 { "name": "Back", "components": [
                     { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] }, { "type": "Image" } ] },
                 { "name": "A", "components": [
                     { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                       "sizeDelta": [20, 20], "anchoredPosition": [100, 100] },
                     { "type": "Image" }, { "type": "Button" } ] },
                 { "name": "B", "components": [
                     { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                       "sizeDelta": [20, 20], "anchoredPosition": [130, 100] },
                     { "type": "Image" }, { "type": "Button" } ] },
                 { "name": "Big", "components": [
                     { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                       "sizeDelta": [100, 100], "anchoredPosition": [400, 100] },
                     { "type": "Image" }, { "type": "Button" } ] } ] })");
    struct Case {
        Vector2 at;
        const char* hits;
    } cases[] = {
        {{100, 100}, "A"},   // on it
        {{78, 100}, "A"},    // 22 px left of a 20 px button: within its 48 dp
        {{100, 122}, "A"},
        {{112, 100}, "A"},   // between A and B, nearer A
        {{119, 100}, "B"},   // nearer B
        {{70, 100}, "Back"}, // 30 px off: beyond a finger's reach
        {{345, 100}, "Back"},   // a big button takes only its own rectangle
        {{355, 100}, "Big"},
    };
    for (const Case& c : cases) {
        GameObject* hit = ui->Raycast(c.at);
        EXPECT_EQ(hit ? hit->name : std::string("nothing"), c.hits) << c.at.x << "," << c.at.y;
    }
}
