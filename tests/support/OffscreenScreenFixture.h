#pragma once
// A real GL window drawn offscreen at a chosen size and density, with the safe area's side insets
// of a phone, for tests that look at what a person sees: open it, run frames (undrawn when only
// time must pass), capture the next one. The pictures are kept (GS_KEEP_IMAGES=dir).
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../game/level/LevelPlayDriver.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/CurrencyManager.h"
#include "platform/Render.h"
#include "platform/Settings.h"

class OffscreenScreenFixture : public ::testing::Test {
protected:
    // False when this machine has no offscreen GL context (the test then skips).
    bool Open(int screenWidth, int screenHeight, float dpi, float leftDp, float rightDp) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = screenWidth;
        WindowService::launchSettings.height = screenHeight;
        std::string error;
        EXPECT_TRUE(Settings::Apply("ui.safeArea.left=" + std::to_string(leftDp), error)) << error;
        EXPECT_TRUE(Settings::Apply("ui.safeArea.right=" + std::to_string(rightDp), error)) << error;
        EngineSettings s;
        s.headless = false;
        s.contentDir = GS_CONTENT_DIR;
        CurrencyManager::instance = nullptr;
        LevelChoice::Current().Reset();
        engine = std::make_unique<Engine>(s);
        window = engine->GetService<WindowService>();
        render = engine->GetService<RenderService>();
        ui = UIService::Current();
        if (!window || !render || !render->hasGpu() || !ui) return false;
        Screen::dpi = dpi;   // the offscreen display reports none
        return true;
    }
    void TearDown() override {
        engine.reset();
        WindowService::launchSettings = {};
        LevelChoice::Current().Reset();
        CurrencyManager::instance = nullptr;
        for (const char* s : {"ui.safeArea.left=0", "ui.safeArea.right=0"}) {
            std::string error;
            Settings::Apply(s, error);
        }
        Screen::dpi = 160;
    }
    // Frames that only need to run, not to be seen, are not drawn.
    void Run(float seconds, float dt, const std::function<bool()>& until = {}) {
        window->Background(true);
        for (float t = 0; t < seconds && !(until && until()); t += dt) {
            driver.Act(dt);
            engine->Step(dt);
        }
        window->Background(false);
    }
    // Draws the next frame into `pixels`; kept as "<GS_KEEP_IMAGES>/<file>.png" when asked.
    void Capture(const std::string& file) {
        render->RequestCapture();
        engine->Step(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(render->TakeCapture(w, h, pixels)) << "no frame was presented";
        width = w;
        height = h;
        if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
            std::string error;
            RenderService::WritePng(std::string(dir) + "/" + file + ".png", w, h, pixels, error);
        }
    }

    std::unique_ptr<Engine> engine;
    WindowService* window = nullptr;
    RenderService* render = nullptr;
    UIService* ui = nullptr;
    LevelPlayDriver driver;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
