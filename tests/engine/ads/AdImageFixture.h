#pragma once
// Ads drawn for real: a window through SDL's offscreen driver, a pass that reads each shot frame
// back, and the pixel measures the image tests of the ad screen share. GS_SCREENSHOT_DIR keeps
// the PNGs.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/ads/AdScreen.h"
#include "engine/ads/AdsFixture.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "platform/Render.h"

#include "support/DriverAllocations.h"
#include "support/FrameCapture.h"

constexpr int kAdImageW = 640, kAdImageH = 360;

struct AdImageFrame : CapturedFrame {
    // Mean of one channel (3 = brightness) over a screen rectangle.
    double Mean(const UIRect& r, int channel = 3) const {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* p = At(x, y);
                sum += channel == 3 ? (p[0] + p[1] + p[2]) / 3.0 : p[channel];
                ++n;
            }
        return n ? sum / n : 0;
    }
    // Share of the rectangle's pixels that are near white.
    double BrightShare(const UIRect& r) const {
        int bright = 0, n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* p = At(x, y);
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
                ++n;
            }
        return n ? static_cast<double>(bright) / n : 0;
    }
    // Pixels that differ by more than 40 in some channel from `other`.
    int Changed(const AdImageFrame& other, const UIRect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const uint8_t *a = At(x, y), *b = other.At(x, y);
                n += std::abs(a[0] - b[0]) > 40 || std::abs(a[1] - b[1]) > 40 || std::abs(a[2] - b[2]) > 40;
            }
        return n;
    }
};

// A window of kAdImageW x kAdImageH pixels with a pass that reads a shot frame back.
class AdImageFixture : public ::testing::Test {
protected:
    // `services` as in EngineSettings (empty: every service, as the game runs).
    void StartWindow(std::set<std::string> services) {
        GS_DRIVER_ALLOCATIONS_BEGIN();
        started = true;
        DeviceServices::Reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = kAdImageW;
        WindowService::launchSettings.height = kAdImageH;
        EngineSettings s;
        s.headless = false;
        s.services = std::move(services);
        engine = std::make_unique<Engine>(s);
        window = engine->GetService<WindowService>();
        ads = AdsService::Current();
        ASSERT_TRUE(ads && UIService::Current());
        if (!window || !window->ok()) GTEST_SKIP() << "no offscreen GL window on this machine";
        ads->settings() = TestAdSettings();
        AddFrameCapturePass(*window, frame, capture);
    }
    void TearDown() override {
        engine.reset();
        WindowService::launchSettings = {};
        unsetenv("SDL_VIDEODRIVER");
        DeviceServices::Reset();
        if (started) GS_DRIVER_ALLOCATIONS_END();
    }
    // Frames of 1/50 s; a window does not wait for the networks' threads, so the test does.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 50 + 0.5f); i < n; ++i) {
            engine->Step(0.02f);
            ads->WaitForCallbacks();
        }
    }
    AdImageFrame Shoot(const char* name) {
        capture = true;
        engine->Step(0.02f);
        ads->WaitForCallbacks();
        if (const char* dir = std::getenv("GS_SCREENSHOT_DIR")) {
            stbi_flip_vertically_on_write(1);
            stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), frame.w, frame.h, 4, frame.rgba.data(),
                           frame.w * 4);
        }
        return frame;
    }
    template <class Ad>
    std::shared_ptr<Ad> Load(const char* unit) {
        auto box = std::make_shared<std::pair<std::mutex, std::shared_ptr<Ad>>>();
        Ad::Load(unit, AdNetworkA::AdRequest{}, [box](std::shared_ptr<Ad> ad, std::optional<AdNetworkA::LoadAdError>) {
            std::lock_guard lock(box->first);
            box->second = ad;
        });
        Run(0.3f);
        std::lock_guard lock(box->first);
        return box->second;
    }
    AdScreen& Screen_() { return *ads->screen()->GetComponent<AdScreen>(); }
    static UIRect RectOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect(); }
    static UIRect Inset(UIRect r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }
    void Mouse(Uint32 type, Vector2 px) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.windowID = SDL_GetWindowID(window->window());
        e.button.x = static_cast<int>(px.x);
        e.button.y = static_cast<int>(kAdImageH - px.y);   // window rows count from the top
        SDL_PushEvent(&e);
    }
    // A real mouse press and release on a point of the screen (UI coordinates).
    void Click(Vector2 px) {
        Mouse(SDL_MOUSEBUTTONDOWN, px);
        Run(0.02f);
        Mouse(SDL_MOUSEBUTTONUP, px);
        Run(0.02f);
    }

    std::unique_ptr<Engine> engine;
    WindowService* window = nullptr;
    AdsService* ads = nullptr;
    bool capture = false;
    bool started = false;
    AdImageFrame frame;
};

