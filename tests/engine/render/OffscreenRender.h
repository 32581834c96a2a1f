#pragma once
// A real GL engine drawing offscreen (SDL's offscreen video driver: no display needed), small
// enough for quick picture tests, with helpers to read the finished frame's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "platform/Render.h"

struct Pixel {
    int r, g, b;
};

class OffscreenRender : public ::testing::Test {
protected:
    void Start(int width = 320, int height = 180, WindowService::GlApi gl = WindowService::kDefaultGl) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = width;
        WindowService::launchSettings.height = height;
        WindowService::launchSettings.gl = gl;
        EngineSettings s;
        s.headless = false;
        s.services = {"prefs", "window", "input", "vcam", "render"};
        engine = std::make_unique<Engine>(s);
        render = engine->GetService<RenderService>();
        if (!engine->GetService<WindowService>() || !render || !render->hasGpu())
            GTEST_SKIP() << "no offscreen GL context on this machine (SDL offscreen video with EGL)";
        ASSERT_EQ(engine->GetService<WindowService>()->gl(), gl) << "the window fell back to the other GL";
    }
    void TearDown() override {
        engine.reset();
        WindowService::launchSettings = {};
    }
    // Draws one more frame and keeps its pixels.
    void Capture(float dt = 1.0f / 60.0f) {
        render->RequestCapture();
        engine->Step(dt);
        ASSERT_TRUE(render->TakeCapture(width, height, pixels)) << "no frame was presented";
        if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
            std::string error;
            RenderService::WritePng(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                        std::to_string(++shots) + ".png",
                                    width, height, pixels, error);
        }
    }
    // x from the left, y from the top.
    Pixel At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The mean colour of a rectangle.
    Pixel Mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Pixel p = At(x, y);
                r += p.r;
                g += p.g;
                b += p.b;
                ++n;
            }
        n = std::max(n, 1L);
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
    // A world point as a pixel of the captured picture (top-left origin).
    void Project(const Camera& cam, const Vector3& world, int& x, int& y) const {
        Vector3 s = cam.WorldToScreenPoint(world);
        x = static_cast<int>(s.x);
        y = height - 1 - static_cast<int>(s.y);
    }

    std::unique_ptr<Engine> engine;
    RenderService* render = nullptr;
    int width = 0, height = 0, shots = 0;
    std::vector<uint8_t> pixels;
};
