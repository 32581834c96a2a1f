// The grants of rewarded ads that other subsystems' managers give, each through a real ad shown
// by RewardedAdManager and watched to the end (or closed early): the doubled level prize (3), the
// extra first-aid kit (7) in a level scene, and a watched ad toward a weapon (9) in the shop. The
// last tests play the offers of the level scene as it ships, with every service, by tapping the
// HUD's buttons and the ad screen's close button.
#include "game/ads/RewardGrants.h"

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "engine/ads/AdScreen.h"
#include "engine/ads/AdsFixture.h"
#include "engine/ui/UIService.h"
#include "game/ads/RewardAdPanels.h"
#include "game/ads/RewardedAdManager.h"
#include "game/levelflow/FlowFixture.h"
#include "game/levelflow/GameManager.h"
#include "game/progress/WeaponSelectionManager.h"

namespace {

// The ad manager, the reward panels and the rewarded ad manager, as each scene that offers
// rewarded ads has them; the ad is loaded when this returns.
RewardedAdManager* AddRewardedOffers(const std::function<void(float)>& run) {
    // Shared by fixtures that step time in different ways, which is why the caller passes its own
    // run function. The ads manager and the panels exist before the rewarded ad manager is
    // created, and the first load needs the 0.4 s of frames at the end.
    Instantiate(Prefab{"tests/ads.json", Json::parse(R"({"name":"AdsManager","components":[
        {"type":"AdsManager1","VantaAdId":"1234567","bShowBannerAtStart":false}]})")});
    Instantiate(Prefab{"tests/ads.json", Json::parse(R"({"name":"Panels","components":[{"type":"RewardAdPanels",
        "reward":"Reward","skipped":"Skipped","failed":"Failed"}],
        "children":[{"name":"Reward","active":false},{"name":"Skipped","active":false},{"name":"Failed","active":false}]})")});
    GameObject* go = Instantiate(Prefab{"tests/ads.json", Json::parse(R"({"name":"Rewarded","components":[
        {"type":"RewardedAdManager"}]})")});
    auto* manager = go->GetComponent<RewardedAdManager>();
    run(0.4f);
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed load is
    // recorded here and the caller goes on with the manager.
    EXPECT_TRUE(manager->_rewardedAd) << "the first rewarded ad loaded";
    return manager;
}

// Runs the offers inside a flow scene with the ads service added. Tests either press the HUD's
// heal button or ask the rewarded ad manager for a number directly, then let the ad run and
// compare prefs, HUD texts and the log.
class LevelRewardTest : public FlowFixture {
protected:
    void SetUp() override {
        DeviceServices::Reset();
        StartFlow(1, 1, 5, "", {"prefs", "dispatcher", "ads"});
        ads = AdsService::Current();
        ASSERT_TRUE(ads);
        // Set before the offers are added, so that the first ad is already requested under the
        // test settings.
        ads->settings() = TestAdSettings();
        rewarded = AddRewardedOffers([this](float s) { Run(s); });
        // The HUD reaches the ad offer through this field; the heal button test depends on it.
        Hud().rwd = rewarded;
    }
    void TearDown() override {
        FlowFixture::TearDown();
        DeviceServices::Reset();
    }
    UIManager& Hud() { return *UIManager::Instance; }
    bool RewardPanelUp() { return GameObject::Find("Panels")->transform().Find("Reward")->gameObject().activeSelf(); }
    // The ad on screen is watched to its end (2 s) and then closed.
    void WatchToTheEnd() {
        // An ASSERT in a helper ends only the helper, so after a failure here the calling test
        // still runs its remaining checks.
        ASSERT_TRUE(ads->overlay().visible()) << "the offer showed an ad";
        // Slightly longer than the 2 s ad, so the end is reached before Close is called; closing
        // sooner would count as closed early.
        Run(2.1f);
        ASSERT_TRUE(ads->overlay().watchedToEnd());
        ASSERT_TRUE(ads->overlay().Close());
    }

    AdsService* ads = nullptr;
    RewardedAdManager* rewarded = nullptr;
};

TEST_F(LevelRewardTest, TheHealOfferWatchedToTheEndGivesOneKit) {
    Prefs::SetInt(PrefKeys::HealthKit, 0);
    Obj("HUD/Controls/AdBadge").SetActive(true);   // as the HUD shows it with no kit left
    PlayerHealth().health = 10;
    // Capturing starts after SetUp has loaded the first ad, so the single "Loading" line expected
    // below is the reload after closing.
    LogCapture log;
    Hud().HealthFullBtn();   // no kit left: the button offers the ad
    WatchToTheEnd();
    Run(0.1f);
    // The fallback of 3 differs from both 0 and 1, so a missing key fails the check instead of
    // passing for a real count.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 1);
    EXPECT_EQ(TextOf("HUD/Controls/Kits"), "1");
    EXPECT_FALSE(Obj("HUD/Controls/AdBadge").activeSelf()) << "the ad badge goes with the new kit";
    EXPECT_EQ(PlayerHealth().health, 10) << "the kit is given, not used";
    EXPECT_TRUE(RewardPanelUp());
    EXPECT_EQ(log.Count("Loading the rewarded ad."), 1) << "the next ad loads once the video is closed";
    // Outlasts the panel's 2 s and leaves time for a second grant to show itself if there were
    // one.
    Run(2.5f);
    EXPECT_FALSE(RewardPanelUp());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 1) << "granted exactly once";
    EXPECT_EQ(log.Count("Heal now"), 1);
    ASSERT_TRUE(rewarded->_rewardedAd);
    EXPECT_TRUE(rewarded->_rewardedAd->CanShowAd());
}

// The grant works in two steps. With a prize of 100 and 600 coins in the wallet, the wallet reads
// 500 shortly after the ad, then 700 once twice the prize is credited, a net gain of one prize.
TEST_F(LevelRewardTest, TheDoubleRewardOfferDoublesTheOpenPrizeOnce) {
    Flow().GameWin_NextLevel();
    Run(3.1f);
    // Read after the win sequence has run for 3.1 s, when the prize is already in the wallet; the
    // later sums are all relative to these values.
    const int prize = Flow().WinTotalCoins, prizeGems = Flow().WinTotalGems, coins = Coins(), gems = Gems();
    ASSERT_GT(prize, 0);
    rewarded->ShowRewardedAd(3);
    WatchToTheEnd();
    Run(0.1f);
    EXPECT_EQ(Coins(), coins - prize) << "the prize is taken back first";
    Run(1.0f);
    EXPECT_EQ(Coins(), coins + prize) << "then credited twice";
    EXPECT_EQ(Gems(), gems + prizeGems);
    EXPECT_EQ(TextOf("HUD/WinPanel/Coins"), std::to_string(2 * prize));
    EXPECT_EQ(TextOf("HUD/WinPanel/Gems"), std::to_string(2 * prizeGems));
    Run(3.0f);
    EXPECT_EQ(Coins(), coins + prize) << "granted exactly once";
    // The stored total is itself doubled, so a repeated grant would show here as well as in the
    // wallet.
    EXPECT_EQ(Flow().WinTotalCoins, 2 * prize);
}

TEST_F(LevelRewardTest, AnOfferClosedEarlyGrantsNothingAndTheNextAdLoads) {
    Flow().GameWin_NextLevel();
    Run(3.1f);
    // Both numbers run in one scene, so the second pass can show an ad only because closing the
    // first one loaded another.
    for (int number : {3, 7}) {
        SCOPED_TRACE("reward number " + std::to_string(number));
        Prefs::SetInt(PrefKeys::HealthKit, 0);
        const int coins = Coins(), gems = Gems();
        // A new capture in each pass keeps the expected count of loads at one per closed ad.
        LogCapture log;
        rewarded->ShowRewardedAd(number);
        ASSERT_TRUE(ads->overlay().visible());
        Run(1.0f);
        ASSERT_TRUE(ads->overlay().Close()) << "a rewarded ad may be closed during its countdown";
        // Long enough for a late reward, the delayed prize credit or a panel to appear, so the
        // unchanged values below mean that nothing was pending.
        Run(3.0f);
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(Gems(), gems);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 0);
        EXPECT_FALSE(log.Contains("RewardGiven"));
        EXPECT_FALSE(RewardPanelUp());
        EXPECT_EQ(log.Count("Loading the rewarded ad."), 1);
        ASSERT_TRUE(rewarded->_rewardedAd);
        EXPECT_TRUE(rewarded->_rewardedAd->CanShowAd());
    }
}

// The shop's offer over the shipped catalogue: each ad watched to the end counts once toward the
// shown weapon, and the one that reaches the weapon's videoAdcount unlocks it.
class ShopRewardTest : public AdsFixture {
protected:
    // Reads the weapon and its ad count from the catalogue instead of fixing them here, so the
    // tests follow changes in the data as long as some weapon is unlocked by two or more ads.
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds({"prefs", "dispatcher", "ads"});
        ASSERT_TRUE(ads);
        GameObject* go = Instantiate(Prefab{"tests/shop.json", Json::parse(R"({"name":"Shop","components":[
            {"type":"WeaponSelectionManager","_allWeaponData":"data/weapons.json"}]})")});
        ASSERT_TRUE(go);
        shop = go->GetComponent<WeaponSelectionManager>();
        ASSERT_TRUE(shop->_allWeaponData);
        const auto& weapons = shop->_allWeaponData->_Weapon;
        // There is no break, so the last ad-unlocked weapon in the catalogue is taken; the index
        // stays -1 when there is none, which the next check catches.
        for (size_t i = 0; i < weapons.size(); ++i)
            if (weapons[i]._unlockType == UnlockType::videoAd) weapon = static_cast<int>(i);
        ASSERT_GE(weapon, 0) << "the catalogue has a weapon unlocked by ads";
        needed = weapons[static_cast<size_t>(weapon)].videoAdcount;
        // With a count of 1 the first ad would already unlock the weapon, and the steps that only
        // count would go untested.
        ASSERT_GE(needed, 2) << "so that counting and unlocking are apart";
        rewarded = AddRewardedOffers([this](float s) { Run(s); });
        // Reward 9 carries no weapon index, so the weapon has to be selected in the shop before an
        // ad is watched.
        shop->onClickSelectWeapon(weapon);
    }
    WeaponSelectionManager* shop = nullptr;
    RewardedAdManager* rewarded = nullptr;
    int weapon = -1, needed = 0;
};

TEST_F(ShopRewardTest, EachAdWatchedToTheEndCountsOnceAndTheLastUnlocks) {
    const std::string count = PrefKeys::AdsToWatch(weapon), owned = PrefKeys::Buy(weapon);
    // An ad closed halfway comes first, so the loop below also shows that it left no partial count
    // behind.
    rewarded->ShowRewardedAd(9);
    Run(1.0f);
    ASSERT_TRUE(ads->overlay().Close());
    Run(0.5f);
    EXPECT_EQ(Prefs::GetInt(count), 0) << "closed early: not counted";
    for (int ad = 1; ad <= needed; ++ad) {
        SCOPED_TRACE("ad " + std::to_string(ad));
        rewarded->ShowRewardedAd(9);
        ASSERT_TRUE(ads->overlay().visible());
        Run(2.1f);
        ASSERT_TRUE(ads->overlay().Close());
        // Gives the reward time to be applied and the next ad time to load before the following
        // pass asks for it.
        Run(0.5f);
        EXPECT_EQ(Prefs::GetInt(count), ad);
        EXPECT_EQ(shop->_currentAdWatched, ad);
        // For a weapon needing 3 ads, passes 1 and 2 raise the count but leave it unowned; pass 3
        // brings the count to 3 and sets owned to 1.
        EXPECT_EQ(Prefs::GetInt(owned), ad == needed ? 1 : 0);
        // The selected weapon's key is absent until the unlock, so unlocking also equips the
        // weapon.
        EXPECT_EQ(Prefs::HasKey(PrefKeys::Weapon), ad == needed);
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Weapon), weapon);
}

// The level scene as it ships, every service running headless, the wallet as the menu left it.
class LevelSceneOfferTest : public EngineFixture {
protected:
    void SetUp() override {
        DeviceServices::Reset();
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        ads = AdsService::Current();
        ui = UIService::Current();
        ASSERT_TRUE(ads && ui);
        ads->settings() = TestAdSettings();
        ui->SetScreenSize(1280, 720);
        Prefs::SetInt(PrefKeys::HealthKit, 0);
        Prefs::SetInt(PrefKeys::Tuortial, 1);   // past the controls tutorial: the heal button shows
        CurrencyManager::instance = nullptr;
        Instantiate(Prefab{"tests/wallet.json", Json::parse(R"({"name":"Wallet","components":[{"type":"CurrencyManager"}]})")});
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        Run(0.5f);   // the level starts and the first rewarded ad loads
        rewarded = GameObject::Find("RewardedAds")->GetComponent<RewardedAdManager>();
        ASSERT_TRUE(rewarded && rewarded->_rewardedAd) << "the level's rewarded ad loaded";
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
        DeviceServices::Reset();
    }
    void Run(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
    static GameObject& Obj(const char* path) { return GameObject::Find("Canvas")->transform().Find(path)->gameObject(); }
    void Tap(GameObject& widget) {
        Vector2 at = widget.GetComponent<RectTransform>()->screenRect().center();
        ui->PointerDown(0, at);
        Run(0.02f);
        ui->PointerUp(0, at);
        Run(0.02f);
    }
    AdScreen& Screen() { return *ads->screen()->GetComponent<AdScreen>(); }
    // The shown ad's panel as the player sees it: up, "Test Ad", its countdown and close button.
    void ExpectAdPanelUp() {
        ASSERT_TRUE(ads->overlay().visible()) << "the offer showed an ad";
        ASSERT_TRUE(ads->screen()) << "the ad screen is drawn in the level";
        EXPECT_TRUE(Screen().panel()->activeInHierarchy());
        EXPECT_EQ(Screen().adText()->text, "Test Ad");
        EXPECT_TRUE(Screen().countdown()->activeInHierarchy());
        EXPECT_EQ(Screen().countdownText()->text, "2");
        EXPECT_TRUE(Screen().closeButton()->activeInHierarchy());
    }
    int Coins() { return Prefs::GetInt(PrefKeys::Coins, 0); }

    AdsService* ads = nullptr;
    UIService* ui = nullptr;
    RewardedAdManager* rewarded = nullptr;
};

TEST_F(LevelSceneOfferTest, TheHealButtonWithoutKitsOffersAnAdWhoseEndGivesOneKit) {
    Obj("GameControllPanel").SetActive(true);
    Run(0.02f);
    Tap(Obj("GameControllPanel/HealButton"));
    ExpectAdPanelUp();
    Run(1.5f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 0) << "nothing during the countdown";
    Run(0.6f);
    EXPECT_FALSE(Screen().countdown()->activeInHierarchy()) << "watched to the end";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 1) << "earned at the end, as the network reports it";
    EXPECT_EQ(UIManager::Instance->NbrOfHealthKit->text, "1");
    EXPECT_TRUE(Obj("RewardPanel").activeSelf());
    Tap(*Screen().closeButton());
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_FALSE(Screen().panel()->activeInHierarchy());
    Run(2.5f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 1) << "granted exactly once";
    EXPECT_FALSE(Obj("RewardPanel").activeSelf());
}

TEST_F(LevelSceneOfferTest, TheHealAdClosedDuringItsCountdownGivesNothing) {
    Obj("GameControllPanel").SetActive(true);
    Run(0.02f);
    Tap(Obj("GameControllPanel/HealButton"));
    ExpectAdPanelUp();
    Run(1.0f);
    Tap(*Screen().closeButton());
    EXPECT_FALSE(ads->overlay().visible());
    // With the 1.0 s before the tap this passes the moment the ad would have ended, so a reward
    // still running on the closed ad's timer would be noticed.
    Run(2.0f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 0);
    EXPECT_FALSE(Obj("RewardPanel").activeSelf());
    ASSERT_TRUE(rewarded->_rewardedAd) << "the next ad loaded";
    EXPECT_TRUE(rewarded->_rewardedAd->CanShowAd());
}

// The victory panel's "2X REWARD (AD)" is an ad offer: nothing is doubled until an ad is watched.
TEST_F(LevelSceneOfferTest, TheVictoryPanelsDoubleButtonDoublesThePrizeOnlyAfterAWatchedAd) {
    ChaptersScripts::Instance->GameWin_NextLevel();
    Run(4.0f);
    ASSERT_TRUE(Obj("GameWinPanel").activeInHierarchy());
    // The prize is already credited at this point, so the final wallet is expected to be one prize
    // higher, not two.
    const int prize = ChaptersScripts::Instance->WinTotalCoins, coins = Coins();
    ASSERT_GT(prize, 0);
    Tap(Obj("GameWinPanel/DoubleReward"));
    ExpectAdPanelUp();
    Run(1.5f);
    EXPECT_EQ(Coins(), coins) << "no doubling while the ad plays";
    Run(0.6f);
    Tap(*Screen().closeButton());
    // The prize is first taken back and credited twice a little later; checking at once could
    // catch the wallet in between.
    Run(1.2f);
    EXPECT_EQ(Coins(), coins + prize);
    EXPECT_EQ(Obj("GameWinPanel/Prize/Coins").GetComponent<Text>()->text, std::to_string(2 * prize));
}

} // namespace
