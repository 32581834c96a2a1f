// The gallery drawn for real (GL through SDL's offscreen driver): its title's text shows as
// text pixels, and a held button is drawn with its pressed look.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "UITestSupport.h"
#include "engine/render/WindowService.h"

#include "support/DriverAllocations.h"
#include "support/FrameCapture.h"

namespace {
using Frame = CapturedFrame;

// Pixels of the frame inside a screen rectangle that are close to white.
double BrightShare(const Frame& f, const UIRect& r) { return f.ShareAbove(r, 200, 200, 200); }
} // namespace

// Each test runs the real window and UI services over the ui_gallery scene, steps frames through
// Shoot, and compares pixels of the captured frame with rectangles taken from the live UI objects.
// There is one frame buffer per test, so a reference or pixel pointer from an earlier Shoot shows
// the newest capture.
class UIScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        GS_DRIVER_ALLOCATIONS_BEGIN();
        // SDL reads this variable when its video side starts, so it has to be set before the
        // WindowService is built.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineSettings s;
        s.contentDir = GS_SOURCE_DIR "/content";
        s.headless = false;
        s.services = {"none"};
        engine = std::make_unique<Engine>(s);
        auto w = std::make_unique<WindowService>(*engine, WindowService::Settings{640, 360, "ui test", false});
        ASSERT_TRUE(w->ok()) << "no offscreen GL window";
        // The raw pointer is taken before the move; the engine owns the service from then on, so
        // it is valid only until engine.reset().
        window = w.get();
        engine->AddService(std::move(w));
        engine->AddService(std::make_unique<UIService>(*engine, UIService::Settings{}));
        ui = UIService::Current();
        // The pass keeps working with the members frame and capture, which are declared after
        // engine and would be destroyed before it. TearDown resets the engine first, so the pass
        // never outlives them.
        AddFrameCapturePass(*window, frame, capture);
        ASSERT_TRUE(engine->LoadSceneNow("ui_gallery")) << engine->lastLoadError();
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60);
    }
    void TearDown() override {
        engine.reset();
        unsetenv("SDL_VIDEODRIVER");
        GS_DRIVER_ALLOCATIONS_END();
    }
    // Raises the capture flag, then steps one frame so that the pass fills frame. A PNG is written
    // only when GS_SCREENSHOT_DIR is set.
    const Frame& Shoot(const char* name) {
        capture = true;
        engine->Step(1.0f / 60);
        if (const char* dir = std::getenv("GS_SCREENSHOT_DIR")) {
            // Captured rows run from the bottom up, like UI coordinates, while a PNG starts at its
            // top row.
            stbi_flip_vertically_on_write(1);
            stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), frame.w, frame.h, 4, frame.rgba.data(), frame.w * 4);
        }
        return frame;
    }
    // The path must name an existing object with a RectTransform, as both lookups are dereferenced
    // directly.
    UIRect RectOf(const std::string& path) { return GameObject::Find(path)->GetComponent<RectTransform>()->screenRect(); }

    std::unique_ptr<Engine> engine;
    WindowService* window = nullptr;
    UIService* ui = nullptr;
    bool capture = false;
    Frame frame;
};

TEST_F(UIScreenshotTest, TheTitleIsDrawnAsTextAndGoesWhenItsTextDoes) {
    const Frame& f = Shoot("gallery");
    ASSERT_EQ(f.w, 640);
    UIRect title = RectOf("Canvas/Title");
    double withText = BrightShare(f, title);
    EXPECT_GT(withText, 0.04) << "letters are drawn";
    EXPECT_LT(withText, 0.6) << "as letters, not a white box";
    // The background is not bright anywhere.
    EXPECT_LT(BrightShare(f, {0, 0, 20, 20}), 0.01);
    GameObject::Find("Canvas/Title")->GetComponent<Text>()->text = "";
    // Measures the rectangle saved before the text was cleared, so both shares cover the same
    // area.
    double without = BrightShare(Shoot("gallery-no-title"), title);
    EXPECT_LT(without, 0.002);
}

TEST_F(UIScreenshotTest, FlatColourPicturesAndTextEachComeOutInTheirColour) {
    const Frame& f = Shoot("gallery-kinds");
    // The background is a plain image: flat colour #141821.
    const uint8_t* bg = f.At(4, 4);
    EXPECT_NEAR(bg[0], 0x14, 2);
    EXPECT_NEAR(bg[1], 0x18, 2);
    EXPECT_NEAR(bg[2], 0x21, 2);
    // The heart is a picture tinted #e0404a: its middle is the tint.
    UIRect heart = RectOf("Canvas/Widgets/Icon_heart");
    const uint8_t* h = f.At(static_cast<int>(heart.center().x), static_cast<int>(heart.center().y));
    EXPECT_NEAR(h[0], 0xe0, 6);
    EXPECT_NEAR(h[1], 0x40, 6);
    EXPECT_NEAR(h[2], 0x4a, 6);
    // Half-transparent red over the window's clear: the two mix half and half.
    window->clearColor[0] = 0, window->clearColor[1] = 0.4f, window->clearColor[2] = 0;
    GameObject::Find("Canvas/Background")->GetComponent<Image>()->color = Color(1, 0, 0, 0.5f);
    const uint8_t* mixed = Shoot("gallery-half-background").At(4, 4);
    // Half of each colour: red 0.5 * 255 is about 128, green 0.5 * 0.4 * 255 = 51, and blue is 0
    // in both.
    EXPECT_NEAR(mixed[0], 128, 3);
    EXPECT_NEAR(mixed[1], 51, 3);
    EXPECT_NEAR(mixed[2], 0, 3);
}

TEST_F(UIScreenshotTest, AHeldButtonIsDrawnWithItsPressedLook) {
    UIRect r = RectOf("Canvas/Widgets/Play");
    int x = static_cast<int>(r.x + r.width * 0.15f), y = static_cast<int>(r.center().y);
    const uint8_t* p = Shoot("button-normal").At(x, y);
    // Copied out because p points into the shared frame, which the next Shoot overwrites.
    uint8_t normal[3] = {p[0], p[1], p[2]};
    EXPECT_NEAR(normal[0], 0x2f, 3);
    EXPECT_NEAR(normal[1], 0x8f, 3);
    EXPECT_NEAR(normal[2], 0x4e, 3);
    ui->PointerDown(0, r.center());
    engine->Step(1.0f / 60);
    p = Shoot("button-pressed").At(x, y);
    // For green, 0x8f is 143, and 143 * 0.62 is about 89.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], normal[c] * 0.62, 3) << "channel " << c << " darkens by the pressed tint";
    ui->PointerUp(0, r.center());
    engine->Step(1.0f / 60);
    p = Shoot("button-released").At(x, y);
    EXPECT_NEAR(p[1], normal[1], 2);
}

TEST_F(UIScreenshotTest, MouseAndFingerEventsFromTheWindowReachTheButtons) {
    auto* play = GameObject::Find("Canvas/Widgets/Play")->GetComponent<Button>();
    auto* toggle = GameObject::Find("Canvas/Widgets/MusicToggle")->GetComponent<Toggle>();
    UIRect r = RectOf("Canvas/Widgets/Play");
    // Window coordinates count down from the top.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.windowID = SDL_GetWindowID(window->window());
    e.button.x = static_cast<int>(r.center().x);
    // UI y counts up from the bottom, so it is flipped: a centre at y = 90 becomes 270.
    e.button.y = static_cast<int>(360 - r.center().y);
    // SDL copies the event into its queue, so e can be reused for the release with its window and
    // position intact; the next Step handles it.
    SDL_PushEvent(&e);
    engine->Step(1.0f / 60);
    EXPECT_TRUE(play->isPressed()) << "the mouse press landed on the button";
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    engine->Step(1.0f / 60);
    EXPECT_FALSE(play->isPressed());

    // A finger tap (positions are fractions of the window, from the top).
    UIRect t = RectOf("Canvas/Widgets/MusicToggle");
    bool was = toggle->isOn;
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = t.center().x / 640.0f;
    // The same flip as a fraction: y = 90 of 360 becomes 0.75.
    f.tfinger.y = 1 - t.center().y / 360.0f;
    SDL_PushEvent(&f);
    f.type = SDL_FINGERUP;
    // Press and release are both queued before one Step, so the whole tap has to register within a
    // single frame.
    SDL_PushEvent(&f);
    engine->Step(1.0f / 60);
    EXPECT_NE(toggle->isOn, was);
}
