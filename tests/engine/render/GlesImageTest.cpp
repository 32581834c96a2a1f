// The phone's GL: the scenes the picture tests look at, drawn once with a desktop GL 3.3 core
// context and once with a GLES 3.0 one, must come out the same. Every shader compiles for both
// unchanged; only the version line and default precisions differ.
//
// Tolerance: Mesa's two front ends feed the same rasteriser, so the pictures should agree to the
// bit; measured, the 3D scenes do and text differs by at most 2 levels of 255. We allow a channel
// to differ by more than 2 levels on at most 0.1 % of the pixels, and nowhere by more than 8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/CurrencyManager.h"
#include "platform/Render.h"

namespace {

constexpr int kW = 320, kH = 180;

struct Picture {
    bool drawn = false;
    std::string skipped;   // why no picture could be made
    std::vector<uint8_t> rgba;
};

// One scene: what to load, and how many frames to let it settle before the picture.
struct SceneCase {
    const char* name;
    const char* scene;   // a scene name, or "" for career chapter 1, level 1
    int frames;
};

Picture Draw(const SceneCase& c, WindowService::GlApi gl) {
    Picture out;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowService::launchSettings = {};
    WindowService::launchSettings.width = kW;
    WindowService::launchSettings.height = kH;
    WindowService::launchSettings.gl = gl;
    EngineSettings s;
    s.headless = false;
    s.contentDir = GS_CONTENT_DIR;
    CurrencyManager::instance = nullptr;
    LevelChoice::Current().Reset();
    {
        Engine engine(s);
        auto* window = engine.GetService<WindowService>();
        auto* render = engine.GetService<RenderService>();
        if (!window || !render || !render->hasGpu()) {
            out.skipped = "no offscreen GL context on this machine";
        } else if (window->gl() != gl) {
            out.skipped = std::string("no ") + WindowService::GlApiName(gl) + " context here";
        } else {
            bool loaded = false;
            if (*c.scene) {
                loaded = engine.LoadSceneNow(c.scene);
                if (!loaded) ADD_FAILURE() << engine.lastLoadError();
            } else {
                BotRunner run;
                run.launch = {1, 1, 1, 0};
                std::string error;
                loaded = run.LoadLevel(engine, error);
                if (!loaded) ADD_FAILURE() << error;
            }
            if (loaded) {
                for (int i = 0; i < c.frames; ++i) engine.Step(1.0f / 60.0f);
                render->RequestCapture();
                engine.Step(1.0f / 60.0f);
                int w = 0, h = 0;
                out.drawn = render->TakeCapture(w, h, out.rgba) && w == kW && h == kH;
                if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
                    std::string error;
                    RenderService::WritePng(std::string(dir) + "/gles_" + c.name + "_" + WindowService::GlApiName(gl) + ".png",
                                            w, h, out.rgba, error);
                }
            }
        }
    }
    WindowService::launchSettings = {};
    LevelChoice::Current().Reset();
    CurrencyManager::instance = nullptr;
    return out;
}

} // namespace

TEST(GlesImage, EveryPictureSceneLooksTheSameWithGlesAsWithDesktopGl) {
    const SceneCase cases[] = {
        {"showcase", "showcase", 3},     // lit world, fog, sky, the gun's own camera
        {"ui_gallery", "ui_gallery", 3}, // every UI widget, text, pictures
        {"menu", "menu", 10},            // the main menu's panel
        {"level", "", 20},               // a career level: HUD, dialogue, zombies' world
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture desktop = Draw(c, WindowService::GlApi::Desktop);
        if (!desktop.skipped.empty()) GTEST_SKIP() << desktop.skipped;
        Picture es = Draw(c, WindowService::GlApi::ES);
        if (!es.skipped.empty()) GTEST_SKIP() << es.skipped;
        ASSERT_TRUE(desktop.drawn && es.drawn) << "no frame was presented";
        ASSERT_EQ(desktop.rgba.size(), es.rgba.size());
        size_t off = 0, lit = 0;
        int worst = 0;
        for (size_t i = 0; i < es.rgba.size(); i += 4) {
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(es.rgba[i + ch]) - int(desktop.rgba[i + ch])));
            if (d > 2) ++off;
            worst = std::max(worst, d);
            if (desktop.rgba[i] + desktop.rgba[i + 1] + desktop.rgba[i + 2] > 30) ++lit;
        }
        const size_t pixels = es.rgba.size() / 4;
        ::testing::Test::RecordProperty(std::string(c.name) + "_differing", static_cast<int>(off));
        ::testing::Test::RecordProperty(std::string(c.name) + "_worst", worst);
        EXPECT_GT(lit, pixels / 4) << "the picture is mostly black: the scene did not draw";
        EXPECT_LE(off, pixels / 1000) << off << " of " << pixels << " pixels differ by more than 2 levels";
        EXPECT_LE(worst, 8) << "a pixel differs by " << worst << " levels";
    }
}
