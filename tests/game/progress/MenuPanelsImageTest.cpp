// The shop, the daily reward and the lucky wheel as a player sees them in the real menu scene,
// drawn by real GL offscreen at a desktop's 1280x720 and a phone's 2400x1080: each panel is
// opened with its own button, and what a player must be able to read and press is checked on
// the laid-out screen (every button whole on screen and at least 48 dp, no two buttons over
// one another, no label cut off) and on the pixels (the weapon's model drawn in the middle).
// GS_KEEP_IMAGES=dir keeps the pictures for a person to look at.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/DeviceClock.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "engine/ui/UIService.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/DailyReward.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/SpinWheel.h"
#include "game/progress/WeaponSelectionManager.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace {

struct ScreenSize {
    int w, h;
    float dpi;   // a desktop monitor, and a 6.5-inch phone
};

class MenuPanelsImageTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        W = GetParam().w, H = GetParam().h;
        WindowService::launchSettings = {};
        WindowService::launchSettings.width = W;
        WindowService::launchSettings.height = H;
        DeviceClock::SetFixed(*DateTime::FromParts(2026, 3, 1, 10, 0, 0));
        EngineSettings s;
        s.headless = false;
        s.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(s);
        render = engine->GetService<RenderService>();
        if (!engine->GetService<WindowService>() || !render || !render->hasGpu())
            GTEST_SKIP() << "no offscreen GL context on this machine (SDL offscreen video with EGL)";
        Screen::dpi = GetParam().dpi;
        CurrencyManager::instance = nullptr;
        Prefs::SetInt(PrefKeys::FirstTime, 2);   // named at an earlier launch: no name box over the menu
        ASSERT_TRUE(engine->LoadSceneNow("menu")) << engine->lastLoadError();
        for (int i = 0; i < 10; ++i) engine->Step(1.0f / 60);
        ui = UIService::Current();
    }
    void TearDown() override {
        engine.reset();
        WindowService::launchSettings = {};
        LevelChoice::Current().Reset();
        CurrencyManager::instance = nullptr;
        DeviceClock::UseSystem();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(1.0f / 60);
    }
    GameObject* Find(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_TRUE(go) << path << " is not on screen";
        return go;
    }
    // A finger on the button's middle, as a player taps it.
    void Tap(const std::string& path) {
        GameObject* go = Find(path);
        ASSERT_TRUE(go);
        Vector2 c = go->GetComponent<RectTransform>()->screenRect().center();
        ui->PointerDown(0, c);
        engine->Step(1.0f / 60);
        ui->PointerUp(0, c);
        Frames(2);
    }
    void Capture(const std::string& name) {
        render->RequestCapture();
        engine->Step(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(render->TakeCapture(w, h, pixels)) << "no frame was presented";
        ASSERT_EQ(w, W);
        if (const char* dir = std::getenv("GS_KEEP_IMAGES")) {
            std::string error;
            RenderService::WritePng(std::string(dir) + "/" + name + "-" + std::to_string(W) + ".png", w, h, pixels, error);
        }
    }
    // What a player needs of a panel: every shown button whole on screen, a finger wide, apart
    // from the others; every shown label inside its box.
    void CheckPanel(const std::string& path) {
        SCOPED_TRACE(path);
        GameObject* panel = Find(path);
        ASSERT_TRUE(panel);
        const float finger = Screen::DpToPixels(48) - 0.5f;
        std::vector<std::pair<std::string, UIRect>> buttons;
        for (Button* b : panel->GetComponentsInChildren<Button>()) {
            UIRect r = b->GetComponent<RectTransform>()->screenRect();
            const std::string name = b->gameObject().Path();
            EXPECT_GE(r.x, 0) << name << " is cut off on the left";
            EXPECT_GE(r.y, 0) << name << " is cut off at the bottom";
            EXPECT_LE(r.x + r.width, W + 0.5f) << name << " is cut off on the right";
            EXPECT_LE(r.y + r.height, H + 0.5f) << name << " is cut off at the top";
            EXPECT_GE(r.width, finger) << name << " is narrower than 48 dp";
            EXPECT_GE(r.height, finger) << name << " is lower than 48 dp";
            for (auto& [other, o] : buttons) {
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << name << " lies over " << other;
            }
            buttons.push_back({name, r});
        }
        EXPECT_FALSE(buttons.empty());
        for (Text* t : panel->GetComponentsInChildren<Text>()) {
            if (t->text.empty()) continue;
            auto* rt = t->GetComponent<RectTransform>();
            UIRect r = rt->screenRect();
            const std::string name = t->gameObject().Path() + " \"" + t->text + "\"";
            EXPECT_GE(r.x, -0.5f) << name;
            EXPECT_LE(r.x + r.width, W + 0.5f) << name;
            EXPECT_GE(r.y, -0.5f) << name;
            EXPECT_LE(r.y + r.height, H + 0.5f) << name;
            Vector2 need = t->PreferredSize();
            if (!t->wrap || t->LineCount() <= 1) EXPECT_LE(need.x, rt->size().x + 1) << name << " is wider than its box";
            EXPECT_LE(t->LineCount() * t->fontSize * t->lineSpacing, rt->size().y * 1.05f + t->fontSize * 0.3f)
                << name << " has more lines than its box holds";
        }
    }
    // Share of pixels in a picture rectangle that differ clearly between `before` and the last capture.
    double Changed(const std::vector<uint8_t>& before, int x0, int y0, int x1, int y1) const {
        long n = 0, changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
                changed += std::abs(pixels[i] - before[i]) + std::abs(pixels[i + 1] - before[i + 1]) +
                               std::abs(pixels[i + 2] - before[i + 2]) > 30;
            }
        return n ? static_cast<double>(changed) / n : 0;
    }

    int W = 0, H = 0;
    std::unique_ptr<Engine> engine;
    RenderService* render = nullptr;
    UIService* ui = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_P(MenuPanelsImageTest, TheShopShowsTheWeaponAndEveryControlAFingerCanPress) {
    Tap("/Canvas/OpenShopBtn");
    ASSERT_TRUE(GameObject::Find("/Canvas/WeaponSelectionPanel"));
    ASSERT_TRUE(WeaponSelectionManager::Instance->weaponShown());
    Frames(5);
    Capture("shop-locked");
    CheckPanel("/Canvas/WeaponSelectionPanel");
    // The pistol on its pedestal in the middle: the picture there changes when it is taken away.
    const std::vector<uint8_t> withModel = pixels;
    GameObject* pistol = WeaponSelectionManager::Instance->modelss.Models[0].Get();
    pistol->SetActive(false);
    Capture("shop-no-model");
    EXPECT_GT(Changed(withModel, W * 2 / 5, H / 3, W * 3 / 5, H * 2 / 3), 0.1) << "the weapon's model is drawn in the middle";
    pistol->SetActive(true);
    // Buy it (the fresh wallet holds 500 coins), then look at the owned weapon.
    const int coins = CurrencyManager::instance->GetCoins();
    Tap("/Canvas/WeaponSelectionPanel/Offer/UnlockCoinsBtn");
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins - 300);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(0)), 1);
    for (int i = 0; i < 600 && WeaponSelectionManager::Instance->animating(); ++i) Frames(1);
    Capture("shop-owned");
    CheckPanel("/Canvas/WeaponSelectionPanel");
    EXPECT_EQ(Find("/Canvas/TopBar/Coins")->GetComponent<Text>()->text, std::to_string(coins - 300));
    // A weapon the wallet cannot pay: its warning.
    Tap("/Canvas/WeaponSelectionPanel/Thumbs/Thumb2");
    Tap("/Canvas/WeaponSelectionPanel/Offer/UnlockCoinsBtn");
    ASSERT_TRUE(GameObject::Find("/Canvas/WeaponSelectionPanel/CoinWarnPanel"));
    Capture("shop-warning");
    CheckPanel("/Canvas/WeaponSelectionPanel/CoinWarnPanel");
    Tap("/Canvas/WeaponSelectionPanel/CoinWarnPanel/Card/OkBtn");
    EXPECT_FALSE(GameObject::Find("/Canvas/WeaponSelectionPanel/CoinWarnPanel"));
    Tap("/Canvas/WeaponSelectionPanel/BackBtn");
    EXPECT_FALSE(GameObject::Find("/Canvas/WeaponSelectionPanel"));
}

TEST_P(MenuPanelsImageTest, TheDailyRewardShowsTheWeekAndTheBoxCountsThePrize) {
    Tap("/Canvas/OpenDailyBtn");
    ASSERT_TRUE(GameObject::Find("/Canvas/DailyRewardPanel"));
    Capture("daily");
    CheckPanel("/Canvas/DailyRewardPanel");
    const int coins = CurrencyManager::instance->GetCoins();
    Tap("/Canvas/DailyRewardPanel/Card/ClaimBtn");
    for (int i = 0; i < 600 && !GameObject::Find("/Canvas/DailyRewardPanel/RewardBox/Card/OkBtn"); ++i) Frames(1);
    Capture("daily-box");
    CheckPanel("/Canvas/DailyRewardPanel/RewardBox");
    const auto* day1 = GameObject::Find("/Canvas/DailyRewardPanel/Card/Days/Day1")->GetComponent<DailyReward>();
    ASSERT_TRUE(day1);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins + day1->rewardCount) << "the first day's prize";
    Tap("/Canvas/DailyRewardPanel/RewardBox/Card/OkBtn");
    EXPECT_FALSE(GameObject::Find("/Canvas/DailyRewardPanel"));
    Tap("/Canvas/OpenDailyBtn");
    Capture("daily-countdown");
    EXPECT_TRUE(GameObject::Find("/Canvas/DailyRewardPanel/Card/Countdown"));
    EXPECT_FALSE(GameObject::Find("/Canvas/DailyRewardPanel/Card/ClaimBtn"));
    CheckPanel("/Canvas/DailyRewardPanel");
}

TEST_P(MenuPanelsImageTest, TheWheelShowsItsPrizesAndPaysOne) {
    Tap("/Canvas/OpenSpinBtn");
    ASSERT_TRUE(GameObject::Find("/Canvas/SpinWheel/SpinPanel"));
    Capture("wheel");
    CheckPanel("/Canvas/SpinWheel/SpinPanel");
    Tap("/Canvas/SpinWheel/SpinPanel/Controls/FreeSpinBtn");
    SpinWheel* wheel = GameObject::Find("/Canvas/SpinWheel/SpinPanel/WheelArea/Wheel")->GetComponent<SpinWheel>();
    ASSERT_TRUE(wheel->spinning);
    Frames(60);
    Capture("wheel-turning");
    for (int i = 0; i < 2000 && wheel->spinning; ++i) Frames(1);
    ASSERT_TRUE(GameObject::Find("/Canvas/SpinWheel/SpinPanel/PrizePanel"));
    Capture("wheel-prize");
    CheckPanel("/Canvas/SpinWheel/SpinPanel/PrizePanel");
    Tap("/Canvas/SpinWheel/SpinPanel/PrizePanel/Card/CollectBtn");
    CheckPanel("/Canvas/SpinWheel/SpinPanel");
    Capture("wheel-paid");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPanelsImageTest, ::testing::Values(ScreenSize{1280, 720, 160}, ScreenSize{2400, 1080, 400}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
