/*
 * Plays the weapon shop as a player would: show a weapon, report watched ads, restart the game,
 * and check what is stored. Selecting a weapon sets which one an ad counts for; each ad raises
 * that weapon's stored count, and reaching the required number marks it bought and makes it the
 * current weapon. Start can be called again in a test to stand for a new launch, because the
 * store's folder stays the same while the engine and shop are replaced.
 */
#include "game/progress/WeaponSelectionManager.h"

#include <gtest/gtest.h>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsTestSql.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// A shop over a catalogue of its own: weapon 0 for coins, weapon 1 after 3 watched ads, weapon 2
// after 1. The store is on disk, so a test can restart the game and look at the file.
class WeaponSelectionManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        // Shared by all three weapons because the catalogue does not load unless each has three
        // stages.
        const std::string stages = R"("_stats":{"_UpGradeStateFeature":[{"StateNbr":"Stage 1"},{"StateNbr":"Stage 2"},
                                                                         {"StateNbr":"Stage 3"}]})";
        WriteFile("data/weapons.json", R"({"_Weapon":[
            {"WeaponName":"Pistol","_unlockType":"coins","WeaponPrice":300,)" + stages + R"(},
            {"WeaponName":"Crossbow","_unlockType":"videoAd","videoAdcount":3,)" + stages + R"(},
            {"WeaponName":"Flare Gun","_unlockType":"videoAd","videoAdcount":1,)" + stages + R"(}]})");
        // Fixed once per test, so every Start in it opens the same store.
        dataDir = TempDir() + "/store";
        Start();
    }
    // One launch of the game: the engine and the menu's shop.
    void Start(const std::string& catalogue = R"("_allWeaponData":"data/weapons.json",)") {
        // The old engine goes before the new one opens the same store. It takes the old shop with
        // it, so pointers to that shop taken before this call must not be used after it.
        engine.reset();
        StartEngine({"prefs"}, TempDir());
        // The two label fields refer to the child objects by name, so these names must match the
        // ones given to the children and to Label.
        GameObject* go = Instantiate(Prefab{"tests/shop.json", Json::parse(R"({"name":"Shop","components":[
            {"type":"WeaponSelectionManager",)" + catalogue + R"("TotalAdsWatch":"Total","WatchAds":"Watched"}],
            "children":[{"name":"Total","components":[{"type":"Text"}]},{"name":"Watched","components":[{"type":"Text"}]}]})")});
        // A fatal failure in a helper leaves only the helper, not the calling test, which would go
        // on with the old shop pointer.
        ASSERT_TRUE(go);
        shop = go->GetComponent<WeaponSelectionManager>();
        Steps(1);
    }
    std::string Label(const char* name) {
        return shop->transform().Find(name)->gameObject().GetComponent<Text>()->text;
    }
    // What another process would read in the store's file now.
    std::optional<std::string> OnDisk(const std::string& key) {
        // Goes round the Prefs calls and queries the file itself, so a value still waiting in
        // memory does not count. An empty result never equals a string, so comparing it with an
        // expected text fails.
        return prefstest::QuerySql(PrefsFilePath(dataDir), "SELECT value FROM prefs WHERE key = '" + key + "'");
    }
    WeaponSelectionManager* shop = nullptr;
};

TEST_F(WeaponSelectionManagerTest, TheFirstTwoAdsOnlyCountAndTheThirdUnlocksTheWeapon) {
    shop->onClickSelectWeapon(1);
    EXPECT_EQ(WeaponSelectionManager::Instance.Get(), shop);
    EXPECT_EQ(shop->AdsToWatchNum, 3);
    EXPECT_EQ(Label("Total"), "/3");
    // The count starts at 0 and runs 1, 2, 3 against a need of 3. The first two rounds leave Buy1
    // and Weapon unset, and the third sets both to 1.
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
        // HasKey is checked beside the value because GetInt gives 0 both for an absent key and for
        // weapon 0.
        EXPECT_EQ(Prefs::HasKey("Weapon"), unlocked);
        EXPECT_EQ(Prefs::GetInt("Weapon"), unlocked ? 1 : 0);
    }
    EXPECT_FALSE(Prefs::HasKey("Buy0"));
    EXPECT_FALSE(Prefs::HasKey("AdsToWatch0")) << "only the shown weapon counts";
}

TEST_F(WeaponSelectionManagerTest, TheCountAndTheUnlockSurviveARestart) {
    shop->onClickSelectWeapon(1);
    shop->UnlockWithAd();
    shop->UnlockWithAd();
    // Restarts between the second and third ad, so the unlock has to build on the stored count of
    // 2.
    Start();
    EXPECT_EQ(Prefs::GetInt("AdsToWatch1"), 2);
    shop->ModeNextCharacter();
    EXPECT_EQ(shop->SelectWeapon, 0) << "the shop opens on the stored weapon, none unlocked yet";
    // The line before moved the shop to weapon 0, so the crossbow has to be shown again or the ad
    // would count for the pistol.
    shop->onClickSelectWeapon(1);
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

TEST_F(WeaponSelectionManagerTest, EachWeaponCountsItsOwnAds) {
    shop->onClickSelectWeapon(1);
    shop->UnlockWithAd();
    shop->onClickSelectWeapon(2);
    EXPECT_EQ(Label("Total"), "/1");
    shop->UnlockWithAd();
    EXPECT_EQ(Prefs::GetInt("Buy2"), 1) << "one ad is all weapon 2 asks";
    EXPECT_EQ(Prefs::GetInt("Weapon"), 2);
    // Still 1 of 3: the unlock of weapon 2 neither used up nor raised the other weapon's count.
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
    // The catalogue holds weapons 0 to 2, so 3 is the first number past its end. In the last case
    // the number is valid, but there is no catalogue to look it up in.
    const Case cases[] = {
        {"nothing shown yet", R"("_allWeaponData":"data/weapons.json",)", -100, "no weapon is shown in the shop"},
        {"a weapon the catalogue lacks", R"("_allWeaponData":"data/weapons.json",)", 3,
         "weapon 3 is not in data/weapons.json (_Weapon has 3 entries)"},
        {"no catalogue", "", 1, "_allWeaponData is not set"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.catalogue);
        // Opened after Start and before the selection, because the expected line may come from
        // either of the two calls below.
        LogCapture log;
        if (c.show != -100) shop->onClickSelectWeapon(c.show);
        shop->UnlockWithAd();
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(log.Contains("the watched ad was not counted"));
        // Runs to 3 so that the number missing from the catalogue is covered as well. The cases
        // share one store, so a key written in one round would still show in the next.
        for (int w = 0; w < 4; ++w) {
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::AdsToWatch(w)));
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::Buy(w)));
        }
        EXPECT_FALSE(Prefs::HasKey("Weapon"));
    }
}

// The argument is the button's own number, not an UnlockType: 0 is coins, 1 is an ad and 2 is
// gems, whereas UnlockType has gems as 1 and reward as 2.
TEST_F(WeaponSelectionManagerTest, OnlyTheAdRouteUnlocksForNow) {
    shop->onClickSelectWeapon(0);
    LogCapture log;
    shop->UnlockBtn(0);
    shop->UnlockBtn(2);
    shop->UnlockBtn(7);
    EXPECT_TRUE(log.Contains("UnlockBtn(0): paying with coins comes with the shop screen; nothing was bought"));
    EXPECT_TRUE(log.Contains("UnlockBtn(2): paying with gems"));
    EXPECT_EQ(log.Count("nothing was bought"), 2) << "any other type only refreshes";
    EXPECT_FALSE(Prefs::HasKey("Buy0"));
    EXPECT_FALSE(Prefs::HasKey("Weapon"));
    // The same button on the same weapon, now by the ad route. The pistol lists no ad count, so a
    // single ad is enough.
    shop->UnlockBtn(1);
    EXPECT_EQ(Prefs::GetInt("Buy0"), 1);
    // The stored value is 0 for the pistol, the same as the default, so only HasKey proves that it
    // was written.
    EXPECT_TRUE(Prefs::HasKey("Weapon"));
    EXPECT_EQ(Prefs::GetInt("Weapon"), 0);
}

} // namespace
