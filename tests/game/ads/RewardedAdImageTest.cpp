// The level scene as it ships, with every service in a window: the heal button without kits
// offers a rewarded ad, and the game's own UI pass draws it over the HUD with its "Test Ad" text,
// its countdown and its close button; a click on the close button during the countdown closes
// it with no kit granted and the HUD is back. GS_SCREENSHOT_DIR keeps the PNGs.
#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "engine/ads/AdImageFixture.h"
#include "game/ads/RewardedAdManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

namespace {

class RewardedAdImageTest : public AdImageFixture {
protected:
    void SetUp() override {
        // No sound card here: the null devices, as the test script and a headless run pick them.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        StartWindow({});
        if (IsSkipped() || HasFatalFailure()) return;
        Prefs::SetInt(PrefKeys::HealthKit, 0);
        Prefs::SetInt(PrefKeys::Tuortial, 1);   // past the controls tutorial: the heal button shows
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        Run(0.5f);
        auto* rewarded = GameObject::Find("RewardedAds")->GetComponent<RewardedAdManager>();
        ASSERT_TRUE(rewarded && rewarded->_rewardedAd) << "the level's rewarded ad loaded";
        hud = GameObject::Find("Canvas")->transform().Find("GameControllPanel");
        ASSERT_TRUE(hud);
        hud->gameObject().SetActive(true);   // as it is once the objective's dialogue is closed
        Run(0.1f);
    }
    void TearDown() override {
        AdImageFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    Transform* hud = nullptr;
};

TEST_F(RewardedAdImageTest, TheHealOffersAdIsDrawnOverTheHudWithItsCountdownAndCloseButton) {
    const UIRect healRect = Inset(RectOf(&hud->Find("HealButton")->gameObject()), 3);
    // A HUD button beside the ad's card, where only the dimming covers it.
    const UIRect jump = Inset(RectOf(&hud->Find("JumpButton")->gameObject()), 3);
    const AdImageFrame before = Shoot("level-hud");
    const double jumpBefore = before.Mean(jump);

    Click(healRect.center());
    ASSERT_TRUE(ads->overlay().visible()) << "the click on the heal button showed the ad";
    const AdImageFrame up = Shoot("level-heal-ad");
    AdScreen& s = Screen_();
    ASSERT_TRUE(s.panel()->activeInHierarchy());
    EXPECT_LT(up.Mean(jump), jumpBefore * 0.5) << "the HUD is dimmed under the panel";
    const UIRect text = RectOf(&s.adText()->gameObject());
    EXPECT_GT(up.BrightShare(text), 0.02) << "\"Test Ad\" is drawn";
    EXPECT_LT(up.BrightShare(text), 0.6);
    const UIRect count = RectOf(s.countdown());
    EXPECT_EQ(s.countdownText()->text, "2");
    EXPECT_GT(up.BrightShare(count), 0.03) << "the countdown's digit is drawn";
    const UIRect close = RectOf(s.closeButton());
    EXPECT_GE(close.width, Screen::DpToPixels(48) - 0.5f);
    const uint8_t* ring = up.At(static_cast<int>(close.center().x), static_cast<int>(close.y + close.height * 0.85f));
    EXPECT_GT(ring[0], 200) << "the light round close button";
    const uint8_t* cross = up.At(static_cast<int>(close.center().x), static_cast<int>(close.center().y));
    EXPECT_LT(cross[0], 90) << "with its dark cross";

    Run(1.0f);
    const AdImageFrame later = Shoot("level-heal-ad-countdown");
    EXPECT_EQ(s.countdownText()->text, "1");
    EXPECT_GT(later.Changed(up, count), 20) << "the digit changed on the screen";

    Click(close.center());
    EXPECT_FALSE(ads->overlay().visible());
    const AdImageFrame after = Shoot("level-heal-ad-closed");
    EXPECT_NEAR(after.Mean(jump), jumpBefore, 6) << "the HUD is back";
    Run(2.0f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 0) << "closed during the countdown: no kit";
}

} // namespace
