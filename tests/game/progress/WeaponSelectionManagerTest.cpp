/*
 * Runs the weapon shop as a player would use it: a scene built from JSON is clicked through, and
 * the results are read from its labels, buttons and bars, from the preferences and from the
 * store's file. A launch consists of the engine, a wallet and the shop, in that order, and
 * replaces the shop pointer the tests work with. Purchases, ad counts and upgrades pass from one
 * launch to the next only through the store on disk, so starting again on the same store is a
 * restart and starting on another is a new install. A weapon has to be shown before it can be
 * unlocked or upgraded, because those calls act on the one being shown. Unlocks and upgrades also
 * start an animation that has to be stepped to its end.
 */
#include "game/progress/WeaponSelectionManager.h"

#include <gtest/gtest.h>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsTestSql.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/WeaponManager.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// A shop over a catalogue of its own, with a wallet that starts at 500 coins and 20 gems:
//   0 Pistol     300 coins, stages 200 / 500 / 1000 coins, bonuses 5 / 10 / 15
//   1 Crossbow   3 watched ads
//   2 Flare Gun  1 watched ad
//   3 Rifle      150 gems
//   4 Knife      only a reward grants it
// Every label, button and stage mark is a child of the shop, so a test reads what the player
// sees. The store is on disk, so a test can restart the game and look at the file.
class WeaponSelectionManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        // One set of stats and stages shared by all five weapons. It gives each of them the three
        // stages the loader demands and lets the tests differ only in the way of unlocking.
        const std::string stages = R"("_stats":{"_damage":30,"_Recharge":85,"_Fire":50,"_Strength":40,
            "_UpGradeStateFeature":[
              {"StateNbr":"Stage 1","UpdateStateprize":200,"UpgradeGunMaterial":"mat/bronze.json","ValueWeaponUpgrade":5},
              {"StateNbr":"Stage 2","UpdateStateprize":500,"UpgradeGunMaterial":"mat/silver.json","ValueWeaponUpgrade":10},
              {"StateNbr":"Stage 3","UpdateStateprize":1000,"UpgradeGunMaterial":"mat/gold.json","ValueWeaponUpgrade":15}]})";
        // No entry has a _WeaponId, so the numbers the tests use are positions in this array. The
        // ad weapons also leave out the price and keep the default of 10, which shows up later in
        // the price labels.
        WriteFile("data/weapons.json", R"({"_Weapon":[
            {"WeaponName":"Pistol","_unlockType":"coins","WeaponPrice":300,)" + stages + R"(},
            {"WeaponName":"Crossbow","_unlockType":"videoAd","videoAdcount":3,)" + stages + R"(},
            {"WeaponName":"Flare Gun","_unlockType":"videoAd","videoAdcount":1,)" + stages + R"(},
            {"WeaponName":"Rifle","_unlockType":"gems","WeaponPrice":150,)" + stages + R"(},
            {"WeaponName":"Knife","_unlockType":"reward","WeaponPrice":0,)" + stages + R"(}]})");
        for (const char* m : {"bronze", "silver", "gold"})
            WriteFile(std::string("mat/") + m + ".json", std::string(R"({"name":")") + m + R"("})");
        // Has to be set before Start(), as the launch opens its store there. It lies within the
        // test's temporary folder, so no stored value comes in from another test.
        dataDir = TempDir() + "/store";
        Start();
    }
    // A fresh install: a store of its own, then its first launch.
    void NewInstall() {
        // The counter gives each install a path not used before: store1, store2 and so on, next to
        // the plain store of SetUp(). The catalogue and the materials stay where they are.
        dataDir = TempDir() + "/store" + std::to_string(++installs);
        Start();
    }
    // One launch of the game: the engine, the wallet and the menu's shop.
    void Start(const std::string& catalogue = R"("_allWeaponData":"data/weapons.json",)") {
        // The previous launch is torn down before the next one opens the store, so what the new
        // launch knows must have come from the file. Pointers into the old scene are dead from
        // here on.
        engine.reset();
        StartEngine({"prefs"}, TempDir());
        // The wallet comes before the shop, and in an empty store its defaults become the balances
        // of 500 coins and 20 gems that the tests count from.
        ASSERT_TRUE(Instantiate(Prefab{"tests/wallet.json", Json::parse(R"({"name":"Wallet","components":[
            {"type":"CurrencyManager","_CoinDefaultValue":500,"_GemsDefaultValue":20}]})")}));
        std::string models, sel, locks;
        // Builds a model, a selection mark and a lock for each weapon. The distance is made by
        // putting the digit 5 + w behind "0.", so the models get 0.5 to 0.9 and a test can tell by
        // the camera's distance which one set it. This holds for five weapons only: a sixth would
        // get 0.10.
        for (int w = 0; w < 5; ++w) {
            std::string n = std::to_string(w);
            // The comma goes in front of each element but the first, which keeps the joined list
            // valid JSON.
            models += std::string(w ? "," : "") + R"({"name":"M)" + n + R"(","active":false,"components":[
                {"type":"WeaponManager","WeaponId":)" + n + R"(,"Mesh":["Models/M)" + n + R"(/Part"],
                 "Target":"Models/M)" + n + R"(","CameraMovement":"Camera","distanceToTarget":0.)" + std::to_string(5 + w) + R"(}],
                "children":[{"name":"Part","components":[{"type":"MeshRenderer"}]}]})";
            sel += std::string(w ? "," : "") + R"({"name":"Sel)" + n + R"("})";
            locks += std::string(w ? "," : "") + R"({"name":"Lock)" + n + R"("})";
        }
        auto label = [](const char* n) { return std::string(R"({"name":")") + n + R"(","components":[{"type":"Text"}]})"; };
        // The paths in the component's fields start below the shop, the same way Child() looks
        // them up. The catalogue text is inserted as a whole field with its trailing comma, so
        // passing an empty string leaves _allWeaponData out altogether.
        std::string tree = R"({"name":"Shop","components":[
            {"type":"WeaponSelectionManager",)" + catalogue + R"(
             "modelss":{"name":"guns","Models":["Models/M0","Models/M1","Models/M2","Models/M3","Models/M4"]},
             "DamageBarFillImage":"Damage","ReChargeBarFillImage":"Recharge","FireRateBarFillImage":"Fire",
             "StrengthBarFillImage":"Strength","DamageValue":"DamageV","ReChargeValue":"RechargeV",
             "FireRateValue":"FireV","StrengthRangeValue":"StrengthV",
             "SelImage":["Thumbs/Sel0","Thumbs/Sel1","Thumbs/Sel2","Thumbs/Sel3","Thumbs/Sel4"],
             "lockImage":["Thumbs/Lock0","Thumbs/Lock1","Thumbs/Lock2","Thumbs/Lock3","Thumbs/Lock4"],
             "UpdateStageCheckBtn":["Stage1","Stage2","Stage3"],
             "NextSelectBtn":"Next","UpgradeBtn":"Upgrade","_unlockWithCoinsBtn":"ByCoins",
             "_unlockWithGemsBtn":"ByGems","_unlockWithAdsBtn":"ByAds",
             "_coinsPriceText":"CoinsPrice","_gemsPriceText":"GemsPrice","_WeaponNameText":"Name",
             "UpdateCOinPrice":"UpgradePrice","TotalAdsWatch":"Total","WatchAds":"Watched",
             "GemsWarnPanel":"GemsWarn","CoinWarnPanel":"CoinWarn","cameraMovement":"Camera",
             "fadeImage":"Fade","UnlockRotationSpeed":3,"TimetoAni":0.5}],
            "children":[
             {"name":"Camera","components":[{"type":"Camera"},{"type":"CameraMovement"}]},
             {"name":"Models","children":[)" + models + R"(]},
             {"name":"Thumbs","children":[)" + sel + "," + locks + R"(]},
             {"name":"Damage","components":[{"type":"Image"}]},{"name":"Recharge","components":[{"type":"Image"}]},
             {"name":"Fire","components":[{"type":"Image"}]},{"name":"Strength","components":[{"type":"Image"}]},
             )" + label("DamageV") + "," + label("RechargeV") + "," + label("FireV") + "," + label("StrengthV") + "," +
                           label("CoinsPrice") + "," + label("GemsPrice") + "," + label("Name") + "," +
                           label("UpgradePrice") + "," + label("Total") + "," + label("Watched") + R"(,
             {"name":"Stage1"},{"name":"Stage2"},{"name":"Stage3"},{"name":"Next"},{"name":"Upgrade"},
             {"name":"ByCoins"},{"name":"ByGems"},{"name":"ByAds"},
             {"name":"GemsWarn","active":false},{"name":"CoinWarn","active":false},{"name":"Fade","active":false}]})";
        GameObject* go = Instantiate(Prefab{"tests/shop.json", Json::parse(tree)});
        ASSERT_TRUE(go);
        shop = go->GetComponent<WeaponSelectionManager>();
        Steps(1);
    }
    // Takes a path below the shop, such as Thumbs/Lock0, and finds inactive objects as well, which
    // the checks for hidden panels and models depend on. The result is used without a check, so
    // the name must exist in the tree.
    GameObject* Child(const std::string& name) { return &shop->transform().Find(name)->gameObject(); }
    std::string Label(const char* name) { return Child(name)->GetComponent<Text>()->text; }
    bool Shown(const std::string& name) { return Child(name)->activeSelf(); }
    float Fill(const char* name) { return Child(name)->GetComponent<Image>()->fillAmount; }
    int Coins() { return Prefs::GetInt("Coins"); }
    // Gems are stored under the key Crystals, so a test that sets the balance has to write that
    // key.
    int Gems() { return Prefs::GetInt("Crystals"); }
    // Steps until the unlock animation is over (bounded, so a broken one fails instead of hanging).
    void FinishAnimation() {
        // Ends as soon as the animation does, and after 500 steps at the latest; the check behind
        // it turns a run that never ends into a failure.
        for (int i = 0; i < 500 && shop->animating(); ++i) Steps(1);
        ASSERT_FALSE(shop->animating());
    }
    // What another process would read in the store's file now.
    std::optional<std::string> OnDisk(const std::string& key) {
        // Asks the database file itself and goes around Prefs, so a value that is only held in
        // memory is not found. The answer is text, which is why the tests compare with "1" and not
        // with 1.
        return prefstest::QuerySql(PrefsFilePath(dataDir), "SELECT value FROM prefs WHERE key = '" + key + "'");
    }
    // Set anew by each Start(); a copy taken before a restart must not be used after it.
    WeaponSelectionManager* shop = nullptr;
    int installs = 0;
};

// Follows the crossbow's three ads one at a time. The count is stored with each ad, while the
// purchase, the chosen weapon and the change of buttons come with the third and not earlier.
TEST_F(WeaponSelectionManagerTest, TheFirstTwoAdsOnlyCountAndTheThirdUnlocksTheWeapon) {
    shop->onClickSelectWeapon(1);
    EXPECT_EQ(WeaponSelectionManager::Instance.Get(), shop);
    EXPECT_EQ(shop->AdsToWatchNum, 3);
    EXPECT_EQ(Label("Total"), "/3");
    EXPECT_EQ(Label("Watched"), "0");
    for (int ad = 1; ad <= 3; ++ad) {
        SCOPED_TRACE("ad " + std::to_string(ad));
        LogCapture log;
        shop->UnlockWithAd();
        EXPECT_EQ(Prefs::GetInt("AdsToWatch1"), ad);
        EXPECT_EQ(OnDisk("AdsToWatch1"), std::to_string(ad)) << "each count is flushed at once";
        EXPECT_EQ(shop->_currentAdWatched, ad);
        EXPECT_EQ(Label("Watched"), std::to_string(ad));
        EXPECT_TRUE(log.Contains(std::to_string(ad) + "CurrentAdWatched"));
        EXPECT_TRUE(log.Contains("3TotalAdsToWatched"));
        const bool unlocked = ad == 3;
        EXPECT_EQ(Prefs::GetInt("Buy1"), unlocked ? 1 : 0);
        // GetInt gives 0 for a missing key, and 0 is also the number of the first weapon. Only
        // HasKey tells that no weapon has been stored yet.
        EXPECT_EQ(Prefs::HasKey("Weapon"), unlocked);
        EXPECT_EQ(Prefs::GetInt("Weapon"), unlocked ? 1 : 0);
        EXPECT_EQ(Shown("ByAds"), !unlocked);
        EXPECT_EQ(Shown("Upgrade"), unlocked);
    }
    EXPECT_FALSE(Prefs::HasKey("Buy0"));
    EXPECT_FALSE(Prefs::HasKey("AdsToWatch0")) << "only the shown weapon counts";
    EXPECT_EQ(Coins(), 500) << "an ad unlock costs nothing";
}

// Spreads the three ads over two launches, two in the first and one in the second, so the unlock
// can only happen if the count was read back from the store.
TEST_F(WeaponSelectionManagerTest, TheCountAndTheUnlockSurviveARestart) {
    shop->onClickSelectWeapon(1);
    shop->UnlockWithAd();
    shop->UnlockWithAd();
    // The data folder is unchanged, so this is the same player starting the game again.
    Start();
    EXPECT_EQ(Prefs::GetInt("AdsToWatch1"), 2);
    shop->ModeNextCharacter();
    EXPECT_EQ(shop->SelectWeapon, 0) << "the shop opens on the stored weapon, none unlocked yet";
    shop->onClickSelectWeapon(1);
    EXPECT_EQ(Label("Watched"), "2") << "the ads already watched show before the next one";
    shop->UnlockWithAd();
    EXPECT_EQ(Prefs::GetInt("AdsToWatch1"), 3);
    EXPECT_EQ(Prefs::GetInt("Buy1"), 1) << "the third ad, in a later launch, unlocks it";
    Start();
    EXPECT_EQ(Prefs::GetInt("Buy1"), 1);
    EXPECT_EQ(Prefs::GetInt("Weapon"), 1);
    shop->ModeNextCharacter();
    EXPECT_EQ(shop->SelectWeapon, 1) << "and the shop now opens on it";
    EXPECT_EQ(shop->iInfo.WeaponName, "Crossbow");
}

// The count is kept under the weapon's number and compared with that weapon's own videoAdcount.
// One ad therefore completes weapon 2 and leaves weapon 1 at one of its three.
TEST_F(WeaponSelectionManagerTest, EachWeaponCountsItsOwnAds) {
    shop->onClickSelectWeapon(1);
    shop->UnlockWithAd();
    shop->onClickSelectWeapon(2);
    EXPECT_EQ(Label("Total"), "/1");
    shop->UnlockWithAd();
    EXPECT_EQ(Prefs::GetInt("Buy2"), 1) << "one ad is all weapon 2 asks";
    EXPECT_EQ(Prefs::GetInt("Weapon"), 2);
    EXPECT_EQ(Prefs::GetInt("AdsToWatch1"), 1);
    EXPECT_EQ(Prefs::GetInt("Buy1"), 0);
}

// A watched ad is counted only toward a weapon that was shown; faults of the scene or the data
// are named and count nothing.
TEST_F(WeaponSelectionManagerTest, WithoutAShownWeaponNothingIsCountedAndTheFaultIsNamed) {
    struct Case {
        const char* name;
        std::string catalogue;
        int show;               // weapon shown first, -100 none
        const char* line;
    };
    const Case cases[] = {
        {"nothing shown yet", R"("_allWeaponData":"data/weapons.json",)", -100, "no weapon is shown in the shop"},
        {"a weapon the catalogue lacks", R"("_allWeaponData":"data/weapons.json",)", 5,
         "weapon 5 is not in data/weapons.json (_Weapon has 5 entries)"},
        {"no catalogue", "", 1, "_allWeaponData is not set"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts on the same store instead of a new one. That works because no case may write
        // anything, and a key left behind by one case would make the next ones fail too.
        Start(c.catalogue);
        LogCapture log;
        // With -100 no weapon is selected at all, which is different from selecting number 5, one
        // past the end of the catalogue.
        if (c.show != -100) shop->onClickSelectWeapon(c.show);
        shop->UnlockWithAd();
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(log.Contains("the watched ad was not counted"));
        // Goes up to 5, although the catalogue ends at 4, so that keys written for the weapon it
        // lacks are found as well.
        for (int w = 0; w < 6; ++w) {
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::AdsToWatch(w)));
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::Buy(w)));
        }
        EXPECT_FALSE(Prefs::HasKey("Weapon"));
    }
}

// Each way of unlocking, from a fresh wallet of 500 coins and 20 gems, with the exact change of
// both balances, and each refusal leaving everything as it was.
TEST_F(WeaponSelectionManagerTest, UnlockingPaysExactlyOrIsRefusedWithItsWarning) {
    struct Case {
        const char* name;
        // The type is the argument of UnlockBtn and has its own numbering: 0 pays with coins and 2
        // with gems, whereas UnlockType::gems is 1. The two must not be mixed up.
        int weapon, type;
        int coins, gems;        // the wallet before
        bool owned;             // after
        int coinsAfter, gemsAfter;
        const char* warning;    // the panel shown, or nullptr
    };
    // Each currency is tried with more than the price, the exact price and one less. For the
    // 300-coin pistol, 300 leaves 0, while 299 is refused and stays 299.
    const Case cases[] = {
        {"coins, enough", 0, 0, 500, 20, true, 200, 20, nullptr},
        {"coins, exactly the price", 0, 0, 300, 20, true, 0, 20, nullptr},
        {"coins, one short", 0, 0, 299, 20, false, 299, 20, "CoinWarn"},
        {"gems, enough", 3, 2, 500, 200, true, 500, 50, nullptr},
        {"gems, exactly the price", 3, 2, 500, 150, true, 500, 0, nullptr},
        {"gems, one short", 3, 2, 500, 149, false, 500, 149, "GemsWarn"},
        {"the fresh wallet's 20 gems", 3, 2, 500, 20, false, 500, 20, "GemsWarn"},
        {"an unknown way only refreshes", 0, 7, 500, 20, false, 500, 20, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unlocked weapon stays unlocked in its store, so each case needs an install of its
        // own.
        NewInstall();
        // Written after the launch so that it replaces the wallet's defaults, and before the click
        // that reads the balance.
        Prefs::SetInt("Coins", c.coins);
        Prefs::SetInt("Crystals", c.gems);
        shop->onClickSelectWeapon(c.weapon);
        LogCapture log;
        shop->UnlockBtn(c.type);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Buy(c.weapon)), c.owned ? 1 : 0);
        EXPECT_EQ(Prefs::HasKey("Weapon"), c.owned);
        if (c.owned) {
            EXPECT_EQ(Prefs::GetInt("Weapon"), c.weapon);
            EXPECT_EQ(OnDisk(PrefKeys::Buy(c.weapon)), "1") << "a purchase is flushed at once";
        }
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(Gems(), c.gemsAfter);
        // Without a warning the left side is null and the whole term false, so both panels must be
        // hidden. The conversion to std::string makes the comparison look at the text and not at
        // pointers.
        EXPECT_EQ(Shown("CoinWarn"), c.warning && std::string(c.warning) == "CoinWarn");
        EXPECT_EQ(Shown("GemsWarn"), c.warning && std::string(c.warning) == "GemsWarn");
        EXPECT_EQ(log.Contains("Not Yet Gems"), c.warning && std::string(c.warning) == "GemsWarn");
        EXPECT_EQ(shop->animating(), c.owned) << "an unlock plays the animation";
        EXPECT_EQ(Shown("Upgrade"), c.owned);
        EXPECT_EQ(Shown(std::string("Thumbs/Lock") + std::to_string(c.weapon)), !c.owned);
    }
}

// What the shop offers for each kind of weapon while it is locked, and the price it shows.
TEST_F(WeaponSelectionManagerTest, ALockedWeaponShowsOnlyTheButtonOfItsWayToUnlock) {
    struct Case {
        int weapon;
        bool coins, gems, ads;
        const char* price;
    };
    // The price labels are filled for each kind of weapon, even where no button goes with them.
    // The crossbow shows 10 because its entry names no price, and the knife shows the 0 written in
    // its entry.
    const Case cases[] = {{0, true, false, false, "300"}, {1, false, false, true, "10"}, {3, false, true, false, "150"},
                          {4, false, false, false, "0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        shop->onClickSelectWeapon(c.weapon);
        EXPECT_EQ(Shown("ByCoins"), c.coins);
        EXPECT_EQ(Shown("ByGems"), c.gems);
        EXPECT_EQ(Shown("ByAds"), c.ads);
        EXPECT_FALSE(Shown("Upgrade"));
        EXPECT_EQ(Label("CoinsPrice"), c.price);
        EXPECT_EQ(Label("GemsPrice"), c.price);
        // Checks all five marks each time, so the mark of the weapon shown before must have gone
        // out.
        for (int w = 0; w < 5; ++w) EXPECT_EQ(Shown("Thumbs/Sel" + std::to_string(w)), w == c.weapon);
        EXPECT_TRUE(Child("Models/M" + std::to_string(c.weapon))->activeSelf());
        EXPECT_EQ(Label("Name"), shop->iInfo.WeaponName);
    }
    // Weapon 4 was shown last, so the models of the three shown before it have to be hidden again.
    for (int w : {0, 1, 3}) EXPECT_FALSE(Child("Models/M" + std::to_string(w))->activeSelf()) << "only one model shows";
}

// Three stages bought one after another: the exact price of each, the bonus on all four bars,
// the stage marks and the stage's material; past stage 3 nothing is sold.
TEST_F(WeaponSelectionManagerTest, UpgradesCostTheirStagePriceAndRaiseEveryBarByTheBonus) {
    // Enough for the whole course: 5000 - 300 for the pistol leaves 4700, and the stages at 200,
    // 500 and 1000 bring it to 4500, 4000 and 3000.
    Prefs::SetInt("Coins", 5000);
    shop->onClickSelectWeapon(0);
    shop->UnlockBtn(0);
    FinishAnimation();
    EXPECT_EQ(Coins(), 4700);
    EXPECT_EQ(Label("DamageV"), "30");
    // A bar is full at 150, so a damage of 30 fills a fifth of it.
    EXPECT_FLOAT_EQ(Fill("Damage"), 30.0f / 150);
    EXPECT_EQ(Label("UpgradePrice"), "200");
    auto* look = Child("Models/M0")->GetComponent<WeaponManager>();
    struct Step {
        int coinsAfter;
        const char* damage, *recharge, *fire, *strength;
        const char* nextPrice;   // nullptr: the upgrade button hides
        const char* material;
    };
    // The bonus of a stage replaces the one before and is not added to it. Damage goes from 30 to
    // 35, 40 and 45, that is 30 + 5, 30 + 10 and 30 + 15; adding them up would already give 45 at
    // stage 2.
    const Step steps[] = {{4500, "35", "90", "55", "45", "500", "mat/bronze.json"},
                          {4000, "40", "95", "60", "50", "1000", "mat/silver.json"},
                          {3000, "45", "100", "65", "55", nullptr, "mat/gold.json"}};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE("stage " + std::to_string(u + 1));
        const Step& s = steps[u];
        shop->UpdateWeaponBtn();
        // Payment and stage are checked while the animation is still running: both are settled by
        // the click itself, and the stage is already in the file.
        EXPECT_EQ(Coins(), s.coinsAfter);
        EXPECT_EQ(Prefs::GetInt("UpgradeWeapon0"), u + 1);
        EXPECT_EQ(OnDisk("UpgradeWeapon0"), std::to_string(u + 1));
        EXPECT_TRUE(Shown("Fade")) << "the animation runs";
        FinishAnimation();
        EXPECT_FALSE(Shown("Fade"));
        // Labels and bars are read only after the animation is over.
        EXPECT_EQ(Label("DamageV"), s.damage);
        EXPECT_EQ(Label("RechargeV"), s.recharge);
        EXPECT_EQ(Label("FireV"), s.fire);
        EXPECT_EQ(Label("StrengthV"), s.strength);
        EXPECT_FLOAT_EQ(Fill("Recharge"), std::stof(s.recharge) / 150);
        // The marks add up: with stage 2 bought, the first two show and the third does not.
        for (int m = 0; m < 3; ++m) EXPECT_EQ(Shown("Stage" + std::to_string(m + 1)), m <= u);
        EXPECT_EQ(Shown("Upgrade"), s.nextPrice != nullptr);
        if (s.nextPrice) EXPECT_EQ(Label("UpgradePrice"), s.nextPrice);
        // Stops the test if the model has no material, since the next line reads through it.
        ASSERT_TRUE(look->Mesh[0]->material);
        EXPECT_EQ(look->Mesh[0]->material->assetPath, s.material);
    }
    LogCapture log;
    // A fourth click with 3000 coins left: there is money enough, so only the stage count of 3 can
    // be what stops the sale.
    shop->UpdateWeaponBtn();
    EXPECT_TRUE(log.Contains("UpdateFull"));
    EXPECT_EQ(Coins(), 3000);
    EXPECT_EQ(Prefs::GetInt("UpgradeWeapon0"), 3);
}

TEST_F(WeaponSelectionManagerTest, AnUpgradeTheWalletCannotPayOrOfALockedWeaponChangesNothing) {
    Prefs::SetInt("Coins", 499);
    shop->onClickSelectWeapon(0);
    shop->UnlockBtn(0);   // 199 left: one short of stage 1
    FinishAnimation();
    shop->UpdateWeaponBtn();
    EXPECT_TRUE(Shown("CoinWarn"));
    EXPECT_EQ(Coins(), 199);
    // Not even a zero may be written, so the test asks for the key and not for its value.
    EXPECT_FALSE(Prefs::HasKey("UpgradeWeapon0"));
    EXPECT_FALSE(shop->animating());
    // With 5000 coins the price is no obstacle any more, and the refusal can only come from the
    // rifle not being owned.
    Prefs::SetInt("Coins", 5000);
    shop->onClickSelectWeapon(3);   // not owned
    shop->UpdateWeaponBtn();
    EXPECT_EQ(Coins(), 5000);
    EXPECT_FALSE(Prefs::HasKey("UpgradeWeapon3"));
}

// From the last weapon, next leads to 0, and from 0 previous leads back to 4. None of these
// weapons is owned, so browsing does not depend on a purchase.
TEST_F(WeaponSelectionManagerTest, NextAndPreviousWrapAroundTheCatalogue) {
    shop->onClickSelectWeapon(4);
    shop->Nextbtn();
    EXPECT_EQ(shop->SelectWeapon, 0);
    EXPECT_FALSE(Child("Models/M4")->activeSelf());
    EXPECT_TRUE(Child("Models/M0")->activeSelf());
    shop->Previousbtn();
    EXPECT_EQ(shop->SelectWeapon, 4);
    shop->Previousbtn();
    EXPECT_EQ(shop->SelectWeapon, 3);
    EXPECT_EQ(Label("Name"), "Rifle");
    // The shown model points the shop camera at itself.
    auto* camera = Child("Camera")->GetComponent<CameraMovement>();
    EXPECT_EQ(camera->target.Get(), &Child("Models/M3")->transform());
    // The 0.8 is the distance given to model 3, so the camera has taken over the values of the
    // model now shown and not only its position.
    EXPECT_FLOAT_EQ(camera->distanceToTarget, 0.8f);
}

// The levels need weapon 0: the next button shows once it is owned, never in the shop opened
// from the main panel.
TEST_F(WeaponSelectionManagerTest, TheNextButtonNeedsWeaponZeroAndAModeWithLevels) {
    struct Case {
        int mode;
        bool ownsZero, next;
    };
    // The second and fourth cases differ only in the mode, the first and second only in ownership,
    // so each condition is seen to hide the button by itself.
    const Case cases[] = {{1, false, false}, {1, true, true}, {3, true, true}, {10, true, false}, {10, false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.ownsZero ? " owning weapon 0" : ""));
        NewInstall();
        // The mode has to be set before ModeNextCharacter(), which decides about the button.
        // Ownership is written straight into the preferences, since the purchase has its own test.
        MainMenuController::currentModeSelect() = c.mode;
        if (c.ownsZero) Prefs::SetInt("Buy0", 1);
        shop->ModeNextCharacter();
        EXPECT_EQ(Shown("Next"), c.next);
    }
    // The mode is reached without any object and does not go away with the shop, so it is put back
    // for the tests that run afterwards.
    MainMenuController::currentModeSelect() = 0;
}

TEST_F(WeaponSelectionManagerTest, TheShopCameraOrbitsByItselfAndFollowsADrag) {
    shop->onClickSelectWeapon(0);
    auto* camera = Child("Camera")->GetComponent<CameraMovement>();
    Transform& cam = Child("Camera")->transform();
    const Vector3 target = Child("Models/M0")->transform().position();
    // The camera needs a step after the selection before it stands at its new place.
    Steps(1);
    EXPECT_NEAR(glm::length(cam.position() - target), 0.5f, 1e-3f) << "at distanceToTarget from the model";
    const float before = cam.eulerAngles().y;
    Steps(10);
    const float idle = cam.eulerAngles().y;
    EXPECT_GT(std::fabs(idle - before), 1.0f) << "a slow orbit while nobody drags";
    // Switches the idle orbit off, so the turn measured below comes from the drag alone.
    camera->speedRotate = 0;
    camera->PointerDown({0.5f, 0.5f});
    Steps(1);
    const float held = cam.eulerAngles().y;
    camera->PointerMove({0.45f, 0.5f});   // a twentieth of the view: 9 degrees
    Steps(1);
    float turned = cam.eulerAngles().y - held;
    // Angles start again at 0 after 360. A turn from 355 to 4 comes out as -351, and adding 360
    // gives the real 9 degrees.
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    // Only the size of the turn is fixed, not its direction: 0.05 of the view at 180 degrees for
    // the full width makes 9.
    EXPECT_NEAR(std::fabs(turned), 9.0f, 0.05f);
    camera->PointerUp();
    Steps(3);
    EXPECT_NEAR(cam.eulerAngles().y, held + turned, 0.05f) << "with speedRotate 0 it stays put";
    EXPECT_NEAR(glm::length(cam.position() - target), 0.5f, 1e-3f);
}

} // namespace
