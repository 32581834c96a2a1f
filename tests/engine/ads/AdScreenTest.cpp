// The ad screen headless: the panel's objects follow the shown ad (text, whole-second countdown,
// close button), its close button takes mouse and finger taps, it sits above the game's UI and
// takes every new touch while up, and the banners sit where the game asked.
#include "engine/ads/AdScreen.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/ads/AdsFixture.h"
#include "engine/ui/UIService.h"
#include "platform/Render.h"

namespace {

using namespace AdNetworkA;

// Tests run on a fixed 1280x720 screen, where a full-screen game button counts the taps that reach
// the game. StartAds swaps in the short test timings: a 2 s rewarded countdown and a 1 s
// interstitial one, stepped in frames of 0.02 s.
class AdScreenTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds({"ui", "ads", "dispatcher"});
        ui = UIService::Current();
        ASSERT_TRUE(ui && ads);
        ui->SetScreenSize(1280, 720);
        // The game's own UI: one button over the whole screen.
        GameObject* game = Spawn(R"({"name":"Game","components":[{"type":"Canvas","scaleWithScreenSize":false}],
            "children":[{"name":"Fire","components":[
                {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                {"type":"Image","color":"#40c040ff"},{"type":"Button"}]}]})");
        fire = game->transform().Find("Fire")->gameObject().GetComponent<Button>();
        fire->onClick.AddListener([this] { ++gameClicks; });
        Run(kFrame);
    }
    void TearDown() override {
        // The dpi is static state that the density test changes. It goes back to 160, where one dp
        // is one pixel; the tests that use plain pixel numbers rely on that.
        Screen::dpi = 160;
        AdsFixture::TearDown();
    }

    // Handlers hold this through a shared_ptr captured by value, so an event that arrives after
    // the test body has ended still writes to live counters. They are atomic so that a callback on
    // another thread can count too.
    struct Shown {
        std::atomic<int> earned{0}, closed{0}, clicked{0};
    };
    template <class Ad>
    std::shared_ptr<Ad> Load(const std::string& unit) {
        // The result and its lock live on the heap and are shared with the callback, which may run
        // on another thread or after this function has returned.
        auto box = std::make_shared<std::shared_ptr<Ad>>();
        auto mutex = std::make_shared<std::mutex>();
        Ad::Load(unit, AdRequest{}, [box, mutex](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) {
            std::lock_guard lock(*mutex);
            *box = ad;
        });
        // 0.3 s is 15 frames, enough to cover the 0.2 s load latency of the test settings.
        Run(0.3f);
        std::lock_guard lock(*mutex);
        // An ASSERT cannot be used in a function that returns a value, so a failed load is
        // recorded here and null goes back. The Show helpers test for that null and return
        // untouched counters.
        EXPECT_TRUE(*box) << "the ad loaded";
        return *box;
    }
    // Shows a rewarded ad of `unit` and counts what it reports.
    std::shared_ptr<Shown> ShowRewarded(const std::string& unit = kTestRewardedUnit) {
        auto ad = Load<RewardedAd>(unit);
        auto shown = std::make_shared<Shown>();
        if (!ad) return shown;
        // The handlers are attached before Show, so no event of the ad can be missed.
        Watch(*ad, shown);
        ad->Show([shown](Reward) { ++shown->earned; });
        // Holds the ad after this function's own pointer is gone; the next ad shown replaces it.
        keep = ad;
        return shown;
    }
    std::shared_ptr<Shown> ShowInterstitial() {
        auto ad = Load<InterstitialAd>(kTestInterstitialUnit);
        auto shown = std::make_shared<Shown>();
        if (!ad) return shown;
        Watch(*ad, shown);
        ad->Show();
        keep = ad;
        return shown;
    }
    static void Watch(FullScreenAd& ad, const std::shared_ptr<Shown>& shown) {
        ad.OnAdFullScreenContentClosed += [shown] { ++shown->closed; };
        ad.OnAdClicked += [shown] { ++shown->clicked; };
    }

    // Needs the screen to exist: ads->screen() is null until an ad is shown or a banner is
    // created.
    AdScreen& Screen_() { return *ads->screen()->GetComponent<AdScreen>(); }
    static UIRect RectOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect(); }
    // Press and release are each followed by one frame, so the UI handles them as separate steps.
    // Id -1 is the mouse, 0 and up are fingers.
    void Tap(Vector2 p, int id = -1) {
        ui->PointerDown(id, p);
        Run(kFrame);
        ui->PointerUp(id, p);
        Run(kFrame);
    }

    UIService* ui = nullptr;
    Button* fire = nullptr;
    int gameClicks = 0;
    std::shared_ptr<FullScreenAd> keep;
};

TEST_F(AdScreenTest, TheRewardedPanelShowsItsTextAWholeSecondCountdownAndItsCloseButton) {
    EXPECT_FALSE(ads->screen()) << "nothing is built before something is shown";
    auto shown = ShowRewarded();
    ASSERT_TRUE(ads->screen());
    AdScreen& s = Screen_();
    EXPECT_TRUE(s.panel()->activeSelf()) << "up in the frame of the show call";
    EXPECT_EQ(s.adText()->text, "Test Ad");
    EXPECT_EQ(s.countdownText()->text, "2");
    EXPECT_TRUE(s.closeButton()->activeSelf()) << "a rewarded ad may be closed at once";
    Run(0.5f);
    EXPECT_EQ(s.countdownText()->text, "2") << "1.5 s left reads 2";
    // 1.1 s have now run, so 0.9 s are left. The countdown rounds up, which makes that 1.
    Run(0.6f);
    EXPECT_EQ(s.countdownText()->text, "1");
    EXPECT_TRUE(s.countdown()->activeSelf());
    // At 2.1 s the 2 s countdown is over, so the reward is due although the panel is still open.
    Run(1.0f);
    EXPECT_EQ(shown->earned, 1);
    EXPECT_FALSE(s.countdown()->activeSelf()) << "the countdown goes at the end";
    EXPECT_TRUE(s.panel()->activeSelf()) << "the panel waits for the close button";
}

TEST_F(AdScreenTest, ATestUnitSaysTestAdAndAProductionUnitShowsTheHouseAd) {
    ShowRewarded("prod/rewarded");
    EXPECT_EQ(Screen_().adText()->text, ads->network(AdNetworkId::A).houseAdText);
    // Closing the first ad and showing another proves that the text is chosen for each ad and not
    // just once, when the panel is built.
    ASSERT_TRUE(ads->overlay().Close());
    Run(kFrame);
    EXPECT_FALSE(Screen_().panel()->activeSelf());
    ShowRewarded();
    EXPECT_EQ(Screen_().adText()->text, "Test Ad");
}

// Both pointers a player has: the mouse on the desktop, a finger on the phone.
TEST_F(AdScreenTest, ATapOnTheCloseButtonClosesTheAdEarlyAndEarnsNothing) {
    for (int pointer : {-1, 0}) {
        SCOPED_TRACE("pointer " + std::to_string(pointer));
        auto shown = ShowRewarded();
        Run(0.5f);
        Tap(RectOf(Screen_().closeButton()).center(), pointer);
        EXPECT_FALSE(ads->overlay().visible());
        EXPECT_FALSE(Screen_().panel()->activeSelf());
        // Only 0.5 s of the countdown had run at the tap. Three more seconds go well past its end,
        // so a countdown that kept running after the close would show up as a reward.
        Run(3.0f);
        EXPECT_EQ(shown->closed, 1);
        EXPECT_EQ(shown->earned, 0) << "closed during the countdown";
        EXPECT_EQ(gameClicks, 0) << "the tap was the close button's, not the game's";
    }
}

TEST_F(AdScreenTest, AnAdWatchedToTheEndEarnsOnceThenTheCloseButtonCloses) {
    auto shown = ShowRewarded();
    Run(2.2f);
    EXPECT_EQ(shown->earned, 1);
    Tap(RectOf(Screen_().closeButton()).center(), 3);
    // The extra second gives a second reward or a second close event time to appear, so the counts
    // of 1 below mean exactly once.
    Run(1.0f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_EQ(shown->closed, 1);
    EXPECT_EQ(shown->earned, 1);
}

TEST_F(AdScreenTest, AnInterstitialsCloseButtonAppearsOnlyAtTheEnd) {
    auto shown = ShowInterstitial();
    AdScreen& s = Screen_();
    EXPECT_FALSE(s.closeButton()->activeSelf());
    // Where the button will be: the top-right corner, inside its 16 dp margin.
    Tap({1280 - 16 - 28, 720 - 16 - 28});
    // The tap was at (1236, 676). A button at least 48 pixels wide whose right edge is at 1264
    // starts at 1216 or further left, so the point would have hit it had it been there.
    EXPECT_TRUE(ads->overlay().visible()) << "no hidden close button to hit";
    Run(1.1f);
    // Asserted, because the next tap takes its position from the button's rectangle.
    ASSERT_TRUE(s.closeButton()->activeSelf());
    Tap(RectOf(s.closeButton()).center());
    EXPECT_FALSE(ads->overlay().visible());
    Run(0.1f);
    EXPECT_EQ(shown->closed, 1);
}

TEST_F(AdScreenTest, TheCloseButtonIsAFingersWidthAtEveryDensity) {
    ShowRewarded();
    for (float dpi : {120.0f, 160.0f, 320.0f, 480.0f}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        Screen::dpi = dpi;
        // The ad stays up while the density changes, so one frame must be enough to lay the button
        // out again. At 320 dpi, for example, the 16 dp margin is 32 pixels and the right edge
        // moves to 1248.
        Run(kFrame);
        UIRect r = RectOf(Screen_().closeButton());
        EXPECT_GE(r.width, Screen::DpToPixels(48) - 0.5f);
        EXPECT_GE(r.height, Screen::DpToPixels(48) - 0.5f);
        EXPECT_NEAR(r.width, Screen::DpToPixels(AdScreen::kCloseButtonDp), 0.5f);
        EXPECT_NEAR(r.x + r.width, 1280 - Screen::DpToPixels(16), 0.5f) << "in the top-right corner";
        EXPECT_NEAR(r.y + r.height, 720 - Screen::DpToPixels(16), 0.5f);
    }
}

TEST_F(AdScreenTest, WhileUpThePanelTakesEveryNewTouchAndATapOnTheAdIsItsClick) {
    Tap({40, 40});
    ASSERT_EQ(gameClicks, 1) << "the game's button under everything";
    ui->PointerDown(2, {600, 100});   // a finger already on the game's button when the ad opens
    Run(kFrame);
    // Without this press the release check further down would pass without testing anything.
    ASSERT_TRUE(fire->isPressed());
    auto shown = ShowRewarded();
    Run(kFrame);
    Tap({40, 40});
    EXPECT_EQ(gameClicks, 1) << "the dimmed game gets no tap";
    Tap(RectOf(Screen_().card()).center(), 1);
    Run(0.1f);
    // One click, though two taps were made: the one at (40, 40) hit the dimmed area beside the
    // card and does not count as a click on the ad.
    EXPECT_EQ(shown->clicked, 1);
    EXPECT_TRUE(ads->overlay().visible()) << "a tap on the ad does not close it";
    ui->PointerUp(2, {600, 100});
    Run(kFrame);
    EXPECT_FALSE(fire->isPressed()) << "the finger that was down is still released";
    // The finger came up over the same point it went down on, yet this is no click, because the ad
    // opened in between.
    EXPECT_EQ(gameClicks, 1);
    ASSERT_TRUE(ads->overlay().Close());
    Run(kFrame);
    Tap({40, 40});
    EXPECT_EQ(gameClicks, 2) << "the game has its touches back";
}

TEST_F(AdScreenTest, TheBannersSitWhereTheGameAskedAndThePanelIsDrawnOverThem) {
    // Screen coordinates start at the bottom left, so the top edge is y = 720. The pivot is a
    // fraction of the banner's own size, with (0, 0) its bottom-left corner.
    struct Case {
        AdPosition position;
        Vector2 corner;   // the screen point the banner's pivot is at
        Vector2 pivot;
    };
    const Case cases[] = {
        {AdPosition::Top, {640, 720}, {0.5f, 1}},      {AdPosition::Bottom, {640, 0}, {0.5f, 0}},
        {AdPosition::TopLeft, {0, 720}, {0, 1}},        {AdPosition::BottomRight, {1280, 0}, {1, 0}},
        {AdPosition::Center, {640, 360}, {0.5f, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(ToString(c.position));
        auto banner = BannerView::Create(kTestBannerUnit, AdSize::IABBanner(), c.position);
        ASSERT_TRUE(ads->screen());
        // Every round expects slot 0 again, which holds only because the banner of the round
        // before was destroyed at its end.
        GameObject* slot = Screen_().bannerSlot(0);
        Run(kFrame);
        EXPECT_FALSE(slot->activeSelf()) << "not drawn before it loads";
        banner->LoadAd(AdRequest{});
        Run(0.3f);
        ASSERT_TRUE(slot->activeSelf());
        UIRect r = RectOf(slot);
        EXPECT_NEAR(r.width, 468, 0.5f);
        EXPECT_NEAR(r.height, 60, 0.5f);
        // Adding the pivot's share of the size to the bottom-left corner gives the anchored point.
        // For Top, x is 406 and 406 + 0.5 * 468 = 640, while y is 660 and 660 + 60 = 720.
        EXPECT_NEAR(r.x + c.pivot.x * r.width, c.corner.x, 0.5f);
        EXPECT_NEAR(r.y + c.pivot.y * r.height, c.corner.y, 0.5f);
        EXPECT_EQ(slot->transform().Find("Text")->gameObject().GetComponent<Text>()->text, "Test Ad");
        banner->Hide();
        Run(kFrame);
        EXPECT_FALSE(slot->activeSelf());
        banner->Show();
        Run(kFrame);
        EXPECT_TRUE(slot->activeSelf());
        if (c.position == AdPosition::Center) {
            // The panel over the banner, the banner over the game.
            ShowRewarded();
            Run(kFrame);
            // Later entries in the draw list are drawn on top, so a higher index means nearer to
            // the player. An object that is not drawn gives -1.
            auto indexOf = [&](GameObject* go) {
                const auto& list = ui->drawList();
                for (size_t i = 0; i < list.size(); ++i)
                    if (&list[i].graphic->gameObject() == go) return static_cast<int>(i);
                return -1;
            };
            int game = indexOf(&fire->gameObject()), strip = indexOf(slot), panel = indexOf(Screen_().panel());
            // This one assert covers all three: with the game at 0 or more, a missing strip or
            // panel, at -1, fails the comparisons below.
            ASSERT_GE(game, 0);
            EXPECT_GT(strip, game);
            EXPECT_GT(panel, strip);
            GameObject* hit = ui->Raycast(r.center());
            ASSERT_TRUE(hit);
            EXPECT_TRUE(hit->transform().IsChildOf(Screen_().panel()->transform()))
                << "a tap on the banner under the panel is the panel's, not " << hit->Path();
            ads->overlay().Close();
        }
        banner->Destroy();
        Run(kFrame);
        EXPECT_FALSE(slot->activeSelf());
    }
}

} // namespace
