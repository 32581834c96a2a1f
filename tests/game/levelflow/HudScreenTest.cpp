// The level's HUD for thumbs, drawn by real GL offscreen on a desktop window (1280x720) and on two
// phones of 20:9 about 68 mm tall (2400x1080 at 405 dpi, 1600x720 at 270 dpi, with a notch):
// every control takes a finger (48 dp) and the HUD's buttons are at least 9 mm across, FIRE the
// largest; the weapon strip has a button for each of the eight weapons; the kit count is readable;
// no two widgets overlap, the "NEW OBJECTIVE" banner among them; slot names sit clear of the
// green bar; and each touch region is where its widget is drawn. The pictures are kept
// (GS_KEEP_IMAGES=dir) for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "support/OffscreenScreenFixture.h"
#include "support/PanelChecks.h"

namespace {

struct Screenful {
    const char* name;
    int width, height;
    float dpi;
    float notchDp;   // the safe area's left inset
};
constexpr Screenful kScreens[] = {
    {"1280x720", 1280, 720, 160, 0}, {"2400x1080", 2400, 1080, 405, 32}, {"1600x720", 1600, 720, 270, 32}};

// The HUD's buttons a thumb presses in a fight, by widget path under the control panel.
const char* const kButtons[] = {"FireButton",   "AimButton",        "ReloadButton",
                                "JumpButton",   "CrouchButton",     "HealButton",
                                "RunButton",    "FlashlightButton", "PauseButton",
                                "WeaponButtons/Weapon0", "WeaponButtons/Weapon1", "WeaponButtons/Weapon2",
                                "WeaponButtons/Weapon3", "WeaponButtons/Weapon4", "WeaponButtons/Weapon5",
                                "WeaponButtons/Weapon6", "WeaponButtons/Weapon7"};
constexpr float kMinButtonMm = 9;
constexpr float kMinKitCountDp = 18;   // the height of the kit count's line

class HudScreenTest : public OffscreenScreenFixture {
protected:
    // A widget of the control panel by its path (the panel itself, with a failure, when missing).
    GameObject& Hud(const std::string& path) {
        GameObject& panel = *UIManager::Instance->GameControllPanel;
        Transform* t = panel.transform().Find(path);
        if (!t) ADD_FAILURE() << "no widget " << path;
        return t ? t->gameObject() : panel;
    }
    static UIRect RectOf(const GameObject& go) {
        const auto* rt = go.GetComponent<RectTransform>();
        return rt ? rt->screenRect() : UIRect{};
    }

    void CheckHud(const Screenful& s) {
        const float dp = s.dpi / 160;
        const Vector2 screen(static_cast<float>(s.width), static_cast<float>(s.height));
        GameObject& panel = *UIManager::Instance->GameControllPanel;
        // Every control takes a finger, stays on the screen and fits its text, and nothing overlaps.
        for (const std::string& fault : panelchecks::Faults(panel, screen)) ADD_FAILURE() << fault;

        // The HUD's buttons: 9 mm at least, FIRE the largest of them.
        const float fireSide = std::min(RectOf(Hud("FireButton")).width, RectOf(Hud("FireButton")).height);
        for (const char* path : kButtons) {
            SCOPED_TRACE(path);
            GameObject& b = Hud(path);
            ASSERT_TRUE(b.activeInHierarchy()) << "not shown";
            ASSERT_TRUE(b.GetComponent<Button>()) << "not a button";
            UIRect r = RectOf(b);
            const float mm = std::min(r.width, r.height) / s.dpi * 25.4f;
            EXPECT_GE(mm, kMinButtonMm) << r.width / dp << "x" << r.height / dp << " dp";
            if (std::string(path) != "FireButton") EXPECT_GT(fireSide, std::min(r.width, r.height) * 1.5f) << "FIRE is not the largest";
        }

        // The kit count reads at a glance.
        Text* kits = UIManager::Instance->NbrOfHealthKit.Get();
        ASSERT_TRUE(kits && kits->gameObject().activeInHierarchy());
        EXPECT_GE(kits->fontSize * kits->GetComponent<RectTransform>()->scaleFactor() / dp, kMinKitCountDp);

        // A slot's name is light on the dark button, clear of its green bar.
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const std::string slot = "WeaponButtons/Weapon" + std::to_string(i) + "/";
            Text* name = Hud(slot + "Name").GetComponent<Text>();
            ASSERT_TRUE(name);
            EXPECT_FALSE(name->text.empty());
            EXPECT_GT(0.2126f * name->color.r + 0.7152f * name->color.g + 0.0722f * name->color.b, 0.7f);
            EXPECT_FALSE(panelchecks::Overlap(RectOf(Hud(slot + "Name")), RectOf(Hud(slot + "InnerBar")), 0.5f));
        }

        // The objective banner never covers the health bar (nor any other widget).
        Transform* canvas = panel.transform().parent();
        GameObject& banner = canvas->Find("ObjectiveStart")->gameObject();
        ASSERT_TRUE(banner.activeInHierarchy());
        const UIRect bannerRect = RectOf(banner);
        ASSERT_GT(bannerRect.width, 0);
        EXPECT_FALSE(panelchecks::Overlap(bannerRect, RectOf(Hud("HealthBar")))) << panelchecks::Describe(bannerRect);
        for (const auto& e : panelchecks::Visible(panel))
            EXPECT_FALSE(panelchecks::Overlap(bannerRect, e.rect)) << "the banner covers " << e.go->Path();

        // Each button's touch region lies on its widget as drawn, inside the safe area.
        const UIRect safe = ui->SafeArea();
        for (const TouchRegion& r : TouchControlsLayout::Current().regions) {
            if (r.widget.empty()) continue;
            SCOPED_TRACE(r.name);
            UIRect w = RectOf(Hud(r.widget));
            EXPECT_NEAR(r.center.x * screen.x, w.center().x, 1);
            EXPECT_NEAR((1 - r.center.y) * screen.y, w.center().y, 1);
            EXPECT_GE(r.center.x * screen.x, safe.x);
        }
    }

};

TEST_F(HudScreenTest, TheHudFitsThumbsOnADesktopWindowAndOnPhones) {
    for (const Screenful& s : kScreens) {
        SCOPED_TRACE(s.name);
        if (!Open(s.width, s.height, s.dpi, s.notchDp, 0)) GTEST_SKIP() << "no offscreen GL context on this machine";
        // A player who owns a few weapons and is past the controls tutorial: every button shows.
        Prefs::SetInt(PrefKeys::Tuortial, 1);
        for (int i : {0, 1, 6}) Prefs::SetInt(PrefKeys::Buy(i), 1);
        Prefs::SetInt(PrefKeys::Weapon, 0);
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        driver.killAfter = 1e9f;
        Run(60, 1.0f / 20, [] { return UIManager::Instance && UIManager::Instance->GameControllPanel->activeInHierarchy(); });
        ASSERT_TRUE(UIManager::Instance && UIManager::Instance->GameControllPanel->activeInHierarchy())
            << "the HUD's controls never showed";
        // Mid-fight: the objective banner up, a few seconds into the wave.
        Run(3, 1.0f / 20);
        // The banner hides itself after its tween: found below the HUD's canvas, shown again.
        Transform* canvas = UIManager::Instance->GameControllPanel->transform().parent();
        Transform* found = canvas ? canvas->Find("ObjectiveStart") : nullptr;
        ASSERT_TRUE(found && found->gameObject().GetComponent<RectTransform>());
        GameObject* banner = &found->gameObject();
        banner->SetActive(true);
        engine->Step(1.0f / 60);
        Capture(std::string("hud_") + s.name);
        CheckHud(s);
        TearDown();
    }
}

} // namespace
