// The ad screen drawn for real (GL through SDL's offscreen driver) over a game screen and a top
// banner: a shown rewarded ad dims everything under it and shows its "Test Ad" text, its
// whole-second countdown and its close button; a mouse press on the close button closes it
// early, earning nothing, and the game's screen comes back. GS_SCREENSHOT_DIR keeps the PNGs.
#include "engine/ads/AdImageFixture.h"

namespace {

using namespace AdNetworkA;

constexpr int kW = kAdImageW, kH = kAdImageH;

// A game screen of its own under the ads: a grey field, a green button and a top banner.
class AdScreenImageTest : public AdImageFixture {
protected:
    void SetUp() override {
        StartWindow({"window", "ui", "ads", "dispatcher"});
        if (IsSkipped() || HasFatalFailure()) return;
        // The game's screen: a grey field with a green button in its lower half.
        Instantiate(Prefab{"tests/game_ui.json", Json::parse(R"({"name":"Game",
            "components":[{"type":"Canvas","scaleWithScreenSize":false}],
            "children":[
              {"name":"Field","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                            {"type":"Image","color":"#6a6a6aff"}]},
              {"name":"Play","components":[{"type":"RectTransform","anchorMin":[0.3,0.08],"anchorMax":[0.7,0.3],"sizeDelta":[0,0]},
                                           {"type":"Image","color":"#40c040ff"},{"type":"Button"}]}]})")});
        banner = BannerView::Create(kTestBannerUnit, AdSize::IABBanner(), AdPosition::Top);
        banner->LoadAd(AdRequest{});
        Run(0.3f);
    }
    void TearDown() override {
        banner.reset();
        AdImageFixture::TearDown();
    }
    std::shared_ptr<BannerView> banner;
};

TEST_F(AdScreenImageTest, ARewardedPanelDimsTheGameAndShowsItsTextCountdownAndCloseButton) {
    const UIRect play = Inset(RectOf(GameObject::Find("Game/Play")), 4);
    const AdImageFrame before = Shoot("ad-before");
    ASSERT_EQ(before.w, kW);
    ASSERT_TRUE(Screen_().bannerSlot(0)->activeSelf());
    const UIRect strip = RectOf(Screen_().bannerSlot(0));
    EXPECT_NEAR(before.Mean(play, 1), 0xc0, 3) << "the game's green button";
    EXPECT_NEAR(before.Mean({4, 150, 60, 40}), 0x6a, 3) << "the game's grey field";
    EXPECT_LT(before.Mean(Inset(strip, 2)), 0x6a - 20) << "the banner strip, darker than the field, on top";
    EXPECT_NEAR(strip.y + strip.height, kH, 1.0);

    auto ad = Load<RewardedAd>(kTestRewardedUnit);
    ASSERT_TRUE(ad);
    auto earned = std::make_shared<std::atomic<int>>(0);
    auto closed = std::make_shared<std::atomic<int>>(0);
    ad->OnAdFullScreenContentClosed += [closed] { ++*closed; };
    ad->Show([earned](Reward) { ++*earned; });
    const AdImageFrame up = Shoot("ad-rewarded-panel");
    AdScreen& s = Screen_();
    ASSERT_TRUE(s.panel()->activeSelf());
    EXPECT_LT(up.Mean(play, 1), 0xc0 * 0.2) << "the game is dimmed under the panel";
    EXPECT_LT(up.Mean({4, 150, 60, 40}), 0x6a * 0.3);
    EXPECT_LT(up.Mean(Inset(strip, 2)), before.Mean(Inset(strip, 2)) * 0.5) << "and so is the banner strip";
    const UIRect text = RectOf(&s.adText()->gameObject());
    double letters = up.BrightShare(text);
    EXPECT_GT(letters, 0.02) << "\"Test Ad\" is drawn";
    EXPECT_LT(letters, 0.6) << "as letters, not a white box";
    const UIRect count = RectOf(s.countdown());
    EXPECT_EQ(s.countdownText()->text, "2");
    EXPECT_GT(up.BrightShare(count), 0.03) << "the countdown's digit";
    const UIRect close = RectOf(s.closeButton());
    EXPECT_GE(close.width, Screen::DpToPixels(48) - 0.5f) << "a finger's width";
    const uint8_t* ring = up.At(static_cast<int>(close.center().x), static_cast<int>(close.y + close.height * 0.85f));
    EXPECT_GT(ring[0], 200) << "the light round button";
    const uint8_t* mid = up.At(static_cast<int>(close.center().x), static_cast<int>(close.center().y));
    EXPECT_LT(mid[0], 90) << "with its dark cross";

    Run(1.1f);
    const AdImageFrame later = Shoot("ad-rewarded-countdown");
    EXPECT_EQ(s.countdownText()->text, "1");
    EXPECT_GT(later.Changed(up, count), 20) << "the digit changed on the screen";
    EXPECT_EQ(later.Changed(up, Inset(text, 2)), 0) << "nothing else in the panel moves";

    // A real mouse press and release on the close button, during the countdown.
    Click(close.center());
    EXPECT_FALSE(ads->overlay().visible());
    const AdImageFrame after = Shoot("ad-closed");
    EXPECT_NEAR(after.Mean(play, 1), 0xc0, 3) << "the game is back";
    EXPECT_NEAR(after.Mean(Inset(strip, 2)), before.Mean(Inset(strip, 2)), 3);
    Run(2.0f);
    EXPECT_EQ(closed->load(), 1);
    EXPECT_EQ(earned->load(), 0) << "closed early: no reward";
}

TEST_F(AdScreenImageTest, AnInterstitialShowsNoCloseButtonUntilItsEnd) {
    auto ad = Load<InterstitialAd>(kTestInterstitialUnit);
    ASSERT_TRUE(ad);
    ad->Show();
    Run(0.1f);
    // Where the close button will be.
    const float side = Screen::DpToPixels(AdScreen::kCloseButtonDp), margin = Screen::DpToPixels(16);
    const UIRect spot{kW - margin - side, kH - margin - side, side, side};
    EXPECT_LT(Shoot("ad-interstitial-counting").Mean(Inset(spot, 4)), 40) << "only the dimmed game";
    Run(1.0f);
    // The light ring of the button, above its cross.
    const UIRect ring{spot.x + side * 0.4f, spot.y + side * 0.78f, side * 0.2f, side * 0.1f};
    EXPECT_GT(Shoot("ad-interstitial-end").Mean(ring), 180) << "the close button at the end";
}

} // namespace
