// The name box and the rate prompt drawn for real (GL through SDL's offscreen driver) at a
// desktop's 1280x720 and a phone's 2400x1080: each card is drawn opaque over the menu, its heading
// as letters, and its main button in its colour. GS_SCREENSHOT_DIR keeps the pictures.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/menus/RatePrompt.h"
#include "platform/Prefs.h"
#include "support/DriverAllocations.h"
#include "support/FrameCapture.h"

namespace {

// Draws the name box and the rate prompt's cards with real GL at two window sizes and checks
// single pixels and shares of pixels. The fixture adds the window, the UI service and a capture
// pass to a small engine and puts a bright menu canvas behind. A test then loads a prefab, brings
// the card it wants forward, takes a picture with Shoot() and hands it to ExpectCard(), which
// finds its sample points from the laid-out rects.
struct WindowSize {
    int w, h;
};

class ProfilePanelsScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        // Opened before the engine and its GL context exist; TearDown closes it only after the
        // engine is gone.
        GS_DRIVER_ALLOCATIONS_BEGIN();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineSettings s;
        s.headless = false;
        // The engine brings up just the prefs itself. The window and the UI service are added by
        // hand below, so that the window gets the size under test.
        s.services = {"prefs"};
        engine = std::make_unique<Engine>(s);
        auto w = std::make_unique<WindowService>(*engine, WindowService::Settings{GetParam().w, GetParam().h, "panels", false});
        ASSERT_TRUE(w->ok()) << "no offscreen GL window";
        // Taken before the move: ownership goes to the engine below, and w is null from then on.
        window = w.get();
        engine->AddService(std::move(w));
        engine->AddService(std::make_unique<UIService>(*engine, UIService::Settings{}));
        AddFrameCapturePass(*window, frame, capture);
        // The menu's own canvas under the panels: a lit background they must cover.
        Build(R"({ "name": "Menu", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Back", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0] }, { "type": "Image", "color": "#c8d0e0ff" } ] } ] })");
    }
    void TearDown() override {
        engine.reset();
        unsetenv("SDL_VIDEODRIVER");
        GS_DRIVER_ALLOCATIONS_END();
    }
    GameObject* Build(const std::string& json) { return Instantiate(Prefab{"tests/back.json", Json::parse(json)}); }
    GameObject* Load(const std::string& path) {
        std::string error;
        auto prefab = Prefab::LoadAsset(path, error);
        EXPECT_TRUE(prefab) << error;
        return prefab ? Instantiate(*prefab) : nullptr;
    }
    // The first step takes in what the test has just changed, such as another card being opened;
    // the second is the one captured. The result refers to the fixture's own frame, so the next
    // Shoot() overwrites it.
    const CapturedFrame& Shoot(const std::string& name) {
        engine->Step(1.0f / 60);
        capture = true;
        engine->Step(1.0f / 60);
        if (const char* dir = std::getenv("GS_SCREENSHOT_DIR")) {
            // GL's rows start at the bottom and a PNG's at the top.
            stbi_flip_vertically_on_write(1);
            std::string file = std::string(dir) + "/" + name + "-" + std::to_string(frame.w) + "x" + std::to_string(frame.h) + ".png";
            stbi_write_png(file.c_str(), frame.w, frame.h, 4, frame.rgba.data(), frame.w * 4);
        }
        return frame;
    }
    // Nothing is checked on the way: the path must lead to a child of root that has a
    // RectTransform.
    static UIRect RectOf(GameObject* root, const std::string& path) {
        return root->transform().Find(path)->gameObject().GetComponent<RectTransform>()->screenRect();
    }
    // The card is drawn opaque in its colour; its heading as letters; the button in its colour.
    void ExpectCard(const CapturedFrame& f, GameObject* root, const std::string& card, const std::string& heading,
                    const std::string& button, const uint8_t (&buttonRgb)[3]) {
        ASSERT_EQ(f.w, GetParam().w);
        UIRect c = RectOf(root, card);
        EXPECT_LE(c.width, f.w);
        EXPECT_LE(c.height, f.h);
        // 12 pixels in from the left edge at half height, clear of the heading and the button. A
        // see-through card would mix in the menu behind and miss the narrow tolerance.
        const uint8_t* inside = f.At(static_cast<int>(c.x + 12), static_cast<int>(c.center().y));
        EXPECT_NEAR(inside[0], 0x21, 4) << card << " is drawn opaque over the menu";
        EXPECT_NEAR(inside[1], 0x26, 4);
        EXPECT_NEAR(inside[2], 0x36, 4);
        // The menu's red is 0xc8 (200) undimmed; below 0x40 (64) less than a third of it is left.
        const uint8_t* outside = f.At(4, 4);
        EXPECT_LT(outside[0], 0x40) << "the menu around the card is dimmed";
        double letters = f.ShareAbove(RectOf(root, heading), 180, 180, 160);   // the headings' pale green
        // Missing text would give a share near 0, a filled rect one near 1; strokes with gaps
        // between them lie in between.
        EXPECT_GT(letters, 0.05) << heading << " shows letters";
        EXPECT_LT(letters, 0.7) << heading << " as letters, not a block";
        UIRect b = RectOf(root, button);
        // A tenth of the width in from the left, to sample the button's fill and not its label.
        const uint8_t* p = f.At(static_cast<int>(b.x + b.width * 0.1f), static_cast<int>(b.center().y));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], buttonRgb[k], 8) << button << " channel " << k;
    }

    std::unique_ptr<Engine> engine;
    WindowService* window = nullptr;
    bool capture = false;
    CapturedFrame frame;
};

TEST_P(ProfilePanelsScreenshotTest, TheNameBoxIsDrawnWholeOverTheMenu) {
    GameObject* profile = Load("prefabs/menu/profile.json");
    ASSERT_TRUE(profile);
    ExpectCard(Shoot("name-box"), profile, "ChangenameBox/Card", "ChangenameBox/Card/Heading",
               "ChangenameBox/Card/OkBtn", {0x2f, 0x8f, 0x4e});
}

TEST_P(ProfilePanelsScreenshotTest, EachCardOfTheRatePromptIsDrawnWholeOverTheMenu) {
    // Set before the prefab loads: this start then counts as the third, from which the prompt
    // asks.
    Prefs::SetInt("gameOpenCounter", 2);
    GameObject* root = Load("prefabs/menu/rate_prompt.json");
    ASSERT_TRUE(root);
    engine->Step(1.0f / 60);
    auto* prompt = root->GetComponent<RatePrompt>();
    ASSERT_TRUE(prompt->isOpen);
    prompt->SelectStars(4);
    ExpectCard(Shoot("rate-stars"), root, "Panel/StarsCard", "Panel/StarsCard/Heading", "Panel/StarsCard/RateBtn",
               {0x2f, 0x8f, 0x4e});
    // Four stars lit in gold, the fifth not.
    UIRect lit = RectOf(root, "Panel/StarsCard/Star4"), unlit = RectOf(root, "Panel/StarsCard/Star5");
    // Still the picture that Shoot("rate-stars") took, as nothing has been captured since.
    const uint8_t* gold = frame.At(static_cast<int>(lit.center().x), static_cast<int>(lit.center().y));
    const uint8_t* dim = frame.At(static_cast<int>(unlit.center().x), static_cast<int>(unlit.center().y));
    EXPECT_GT(gold[0], 200);
    EXPECT_LT(dim[0], 100);
    prompt->Rate();
    ExpectCard(Shoot("rate-store"), root, "Panel/StorePanel", "Panel/StorePanel/Heading", "Panel/StorePanel/StoreBtn",
               {0x2f, 0x8f, 0x4e});
    // The same prompt goes on from the store card to the feedback card: choosing again and rating
    // picks the card anew.
    prompt->SelectStars(2);
    prompt->Rate();
    ExpectCard(Shoot("rate-feedback"), root, "Panel/FeedbackPanel", "Panel/FeedbackPanel/Heading",
               "Panel/FeedbackPanel/SendBtn", {31, 62, 50});   // not pressable yet: the half-clear grey tint over the card
}

// The size becomes the test's name, as in "1280x720"; gtest needs these names to be unique and
// free of punctuation.
INSTANTIATE_TEST_SUITE_P(DesktopAndPhone, ProfilePanelsScreenshotTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{2400, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
