// Phone screens, drawn by real GL offscreen: the menu's main panel and a level's HUD on a 20:9
// phone of high density (2400x1080 at 405 dpi) and a small one (1600x720 at 270 dpi), with a
// notch on the left and rounded corners on the right. Every control lies inside the safe area
// and takes a finger 48 dp wide; nothing is drawn over the notch. The pictures are kept
// (GS_KEEP_IMAGES=dir) for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../level/LevelPlayDriver.h"
#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Settings.h"

namespace {

struct Phone {
    const char* name;
    int width, height;
    float dpi;
};
constexpr Phone kPhones[] = {{"2400x1080", 2400, 1080, 405}, {"1600x720", 1600, 720, 270}};
constexpr float kNotchDp = 32, kCornerDp = 16;   // left, right

class PhoneScreenTest : public ::testing::Test {
protected:
    bool Open(const Phone& phone) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = phone.width;
        WindowService::launchSettings.height = phone.height;
        std::string error;
        EXPECT_TRUE(Settings::Apply("ui.safeArea.left=" + std::to_string(kNotchDp), error)) << error;
        EXPECT_TRUE(Settings::Apply("ui.safeArea.right=" + std::to_string(kCornerDp), error)) << error;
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
        Screen::dpi = phone.dpi;   // the offscreen display reports none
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
    void Capture(const std::string& name) {
        render->RequestCapture();
        engine->Step(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(render->TakeCapture(w, h, pixels)) << "no frame was presented";
        width = w;
        height = h;
        if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
            std::string error;
            RenderService::WritePng(std::string(dir) + "/phone_" + name + ".png", w, h, pixels, error);
        }
    }

    // What a person sees and touches on the screen now.
    void CheckLayout(const Phone& phone) {
        const UIRect safe = ui->SafeArea();
        EXPECT_NEAR(safe.x, kNotchDp * phone.dpi / 160, 0.5f);
        EXPECT_NEAR(phone.width - safe.x - safe.width, kCornerDp * phone.dpi / 160, 0.5f);
        const float dp = phone.dpi / 160, reach = UIService::kMinTouchDp * dp;
        std::vector<std::pair<GameObject*, UIRect>> controls;
        int shown = 0;
        for (const auto& item : ui->drawList()) {
            if (item.alpha <= 0.01f || !item.graphic->isActiveAndEnabled() || item.graphic->color.a <= 0.01f) continue;
            GameObject& go = item.graphic->gameObject();
            UIRect r = item.rect->screenRect();
            if (r.width < 1 || r.height < 1) continue;
            ++shown;
            bool isText = go.GetComponent<Text>() != nullptr;
            auto* sel = go.GetComponent<Selectable>();
            if (!isText && !sel) continue;   // pictures and backdrops may reach into the corners
            SCOPED_TRACE(go.name);
            EXPECT_GE(r.x, safe.x - 1) << "over the notch";
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 1) << "under the rounded corner";
            if (sel && sel->IsInteractable() && item.blocks && item.graphic->raycastTarget) controls.push_back({&go, r});
        }
        EXPECT_GT(shown, 3) << "hardly anything on the screen";
        EXPECT_FALSE(controls.empty()) << "no control to touch";
        // A finger anywhere within 24 dp of a control's centre takes it, unless another control is
        // nearer to that finger.
        for (auto& [go, r] : controls) {
            SCOPED_TRACE(go->name);
            const Vector2 c = r.center();
            const float h = reach / 2 - 1;
            for (Vector2 off : {Vector2(0, 0), Vector2(h, 0), Vector2(-h, 0), Vector2(0, h), Vector2(0, -h)}) {
                Vector2 at = c + off;
                if (at.x < 0 || at.y < 0 || at.x >= phone.width || at.y >= phone.height) continue;
                bool nearerOther = false;
                for (auto& [other, o] : controls)
                    if (other != go && glm::length(o.center() - at) < glm::length(off)) nearerOther = true;
                if (nearerOther) continue;
                GameObject* hit = ui->Raycast(at);
                GameObject* took = nullptr;
                for (Transform* t = hit ? &hit->transform() : nullptr; t && !took; t = t->parent())
                    if (t->gameObject().GetComponent<Selectable>()) took = &t->gameObject();
                // Something drawn over the control (a panel on top) may take the touch: then it
                // is not this control's, and the test says which.
                EXPECT_EQ(took, go) << "a finger " << off.x / dp << "," << off.y / dp << " dp from the centre of a "
                                    << r.width / dp << "x" << r.height / dp << " dp control hits "
                                    << (hit ? hit->name : std::string("nothing"));
            }
        }
        // Nothing of the UI is drawn over the notch: the band left of the safe area shows the
        // same with the UI as without it.
        // (The last check: hiding the canvases stops their panels for good.)
        std::vector<uint8_t> withUi = pixels;
        for (GameObject* root : engine->RootObjects())
            if (root->activeSelf() && root->GetComponent<Canvas>()) root->SetActive(false);
        Capture(std::string(phone.name) + "_noui");
        long differ = 0, n = 0;
        const int band = static_cast<int>(safe.x) - 2;
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < band; x += 2, ++n) {
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                int d = std::abs(withUi[i] - pixels[i]) + std::abs(withUi[i + 1] - pixels[i + 1]) + std::abs(withUi[i + 2] - pixels[i + 2]);
                if (d > 24) ++differ;
            }
        EXPECT_LT(differ, n / 50 + 1) << differ << " of " << n << " pixels over the notch belong to the UI";
        pixels = withUi;
    }

    std::unique_ptr<Engine> engine;
    WindowService* window = nullptr;
    RenderService* render = nullptr;
    UIService* ui = nullptr;
    LevelPlayDriver driver;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(PhoneScreenTest, TheMenusMainPanelFitsAPhone) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        if (!Open(phone)) GTEST_SKIP() << "no offscreen GL context on this machine";
        Prefs::SetInt(PrefKeys::FirstTime, 2);   // named at an earlier launch: no name box over the menu
        ASSERT_TRUE(engine->LoadSceneNow(1)) << engine->lastLoadError();
        Run(1.0f, 1.0f / 30);
        Capture(std::string("menu_") + phone.name);
        CheckLayout(phone);
        TearDown();
    }
}

TEST_F(PhoneScreenTest, ALevelsHudFitsAPhone) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        if (!Open(phone)) GTEST_SKIP() << "no offscreen GL context on this machine";
        Prefs::SetInt(PrefKeys::Buy(0), 1);   // a player who came through the shop with the pistol
        Prefs::SetInt(PrefKeys::Weapon, 0);
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        driver.killAfter = 1e9f;
        Run(60, 1.0f / 20, [] {
            return UIManager::Instance && UIManager::Instance->GameControllPanel->activeInHierarchy();
        });
        ASSERT_TRUE(UIManager::Instance && UIManager::Instance->GameControllPanel->activeInHierarchy())
            << "the HUD's controls never showed";
        Capture(std::string("hud_") + phone.name);
        CheckLayout(phone);
        // At the medium level the world is drawn at no more than 720 lines and stretched; the UI
        // above keeps the screen's pixels.
        ASSERT_EQ(QualitySettings::GetQualityLevel(), 1);
        const int lines = std::min(phone.height, 720);
        EXPECT_EQ(render->renderer()->stats().sceneHeight, lines);
        EXPECT_EQ(render->renderer()->stats().sceneWidth, phone.width * lines / phone.height);
        TearDown();
    }
}

} // namespace
