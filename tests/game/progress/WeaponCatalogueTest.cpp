// The weapon catalogue records and the shipped catalogue, content/data/weapons.json.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "game/progress/AllWeaponData.h"
#include "game/progress/ItemInfo.h"
#include "game/progress/RG_WeaponStats.h"
#include "game/progress/UnlockType.h"
#include "game/progress/UpgradeFeature.h"
#include "game/progress/WeponData.h"
#include "support/EngineFixture.h"

namespace {

// Nothing starts by itself here: each test first passes its own files to Content() and only then
// loads the catalogue, so a test decides completely what the loader sees.
class WeaponCatalogueTest : public EngineFixture {
protected:
    // Writes the files first and then starts the engine over the same temporary folder, so the
    // keys of the map are the paths a test later loads, such as data/weapons.json.
    void Content(const std::map<std::string, std::string>& files) {
        for (auto& [path, text] : files) WriteFile(path, text);
        StartEngine({"none"}, TempDir());
    }
};

// Builds a default record, reads an empty object into it and writes it back as JSON. Whatever
// comes out is therefore what the constructor set, in the form the record's own type description
// gives it, and a field added to that description shows up in the comparison too.
template <class T>
Json DefaultsFromEmptyObject() {
    T record;
    LoadContext ctx;
    ctx.file = "test";
    // An object without keys has to be accepted: no field is mandatory at this level, so the
    // context must stay free of errors and the record untouched.
    T::StaticType().ReadFields(&record, Json::object(), ctx, {});
    EXPECT_TRUE(ctx.ok());
    SaveContext save;
    return T::StaticType().WriteFields(&record, save);
}

TEST(WeaponCatalogueDefaults, MissingFieldsKeepTheDefaults) {
    // Kept without its braces because it serves twice: ItemInfo wraps it as a whole object, while
    // WeponData continues the same list with its id and stats.
    const char* item = R"("WeaponName":"","itemDescription":"","_unlockType":"coins","WeaponPrice":10,
        "_unlockTip":"Can be unlocked through rewards","videoAdcount":0,"_itemSprite":"")";
    // This one has its braces, since it stands both as the value of _stats and as a complete
    // RG_WeaponStats record.
    const char* stats = R"({"_damage":0.0,"_Recharge":0.0,"_Fire":0.0,"_Strength":0.0,"_UpGradeStateFeature":[]})";
    struct Case {
        const char* type;
        Json actual;
        std::string expected;
    };
    const Case cases[] = {
        {"ItemInfo", DefaultsFromEmptyObject<ItemInfo>(), std::string("{") + item + "}"},
        {"WeponData", DefaultsFromEmptyObject<WeponData>(),
         std::string("{") + item + R"(,"_WeaponId":0,"_stats":)" + stats + "}"},
        {"RG_WeaponStats", DefaultsFromEmptyObject<RG_WeaponStats>(), stats},
        {"UpgradeFeature", DefaultsFromEmptyObject<UpgradeFeature>(),
         R"({"StateNbr":"","UpdateStateprize":0,"UpgradeGunMaterial":"","ValueWeaponUpgrade":0.0})"},
        {"AllWeaponData", DefaultsFromEmptyObject<AllWeaponData>(), R"({"_Weapon":[]})"},
    };
    // Both sides are parsed values, so the line break inside the raw string does not matter. A
    // mismatch does not stop the loop, and the type name tells which record differs.
    for (auto& c : cases) EXPECT_EQ(c.actual, Json::parse(c.expected)) << c.type;
}

// Content may give an unlock type by number as well as by name, so inserting or reordering an
// enumerator would silently change what existing files mean: a stored 3 has to stay videoAd.
TEST(WeaponCatalogueDefaults, UnlockTypesHaveTheirStoredNumbers) {
    EXPECT_EQ(static_cast<int>(UnlockType::coins), 0);
    EXPECT_EQ(static_cast<int>(UnlockType::gems), 1);
    EXPECT_EQ(static_cast<int>(UnlockType::reward), 2);
    EXPECT_EQ(static_cast<int>(UnlockType::videoAd), 3);
}

// cost() and SetCost() hold no value of their own; they work on WeaponPrice. The test goes both
// ways, writing through one side and reading through the other, so a separate copy of the price
// would be noticed.
TEST(WeaponCatalogueItem, ANewItemAndItsCost) {
    ItemInfo item;
    EXPECT_EQ(item.WeaponPrice, 10);
    EXPECT_EQ(item.cost(), 10);
    EXPECT_TRUE(item.WeaponName.empty());
    EXPECT_TRUE(item.itemDescription.empty());
    EXPECT_EQ(item._unlockTip, "Can be unlocked through rewards");

    item.SetCost(250);
    EXPECT_EQ(item.WeaponPrice, 250) << "cost writes the price";
    item.WeaponPrice = 75;
    EXPECT_EQ(item.cost(), 75) << "cost reads the price";

    WeponData weapon;   // a catalogue entry is an item too
    weapon.SetCost(40);
    EXPECT_EQ(weapon.WeaponPrice, 40);
    // Read through a const base reference, the price is still 40: cost() works on a const item,
    // and the entry has the one price it inherits instead of a second one hiding it.
    EXPECT_EQ(static_cast<const ItemInfo&>(weapon).cost(), 40);
}

// The four entries leave out more and more fields, so one load checks given values as well as
// defaults. Between them they use all four unlock types, three by name and the last by its number.
TEST_F(WeaponCatalogueTest, ReadsEntriesWithTheirItemFieldsStatsAndStages) {
    // The last three entries carry three empty stages because the loader refuses a weapon with any
    // other number tested here, even when nothing else about the stages matters.
    Content({{"data/weapons.json", R"({"_Weapon":[
        {"_WeaponId":0,"WeaponName":"Pistol","itemDescription":"Sidearm","_unlockType":"coins","WeaponPrice":300,
         "_unlockTip":"Buy it","videoAdcount":0,"_itemSprite":"sprites/weapons/pistol.png",
         "_stats":{"_damage":30,"_Recharge":85.5,"_Fire":50,"_Strength":40,"_UpGradeStateFeature":[
            {"StateNbr":"Stage 1","UpdateStateprize":200,"UpgradeGunMaterial":"materials/weapons/bronze.json","ValueWeaponUpgrade":5},
            {"StateNbr":"Stage 2","UpdateStateprize":500,"ValueWeaponUpgrade":12.5},
            {"StateNbr":"Stage 3","UpdateStateprize":1000,"ValueWeaponUpgrade":15}]}},
        {"WeaponName":"Rifle","_unlockType":"gems","WeaponPrice":150,"_stats":{"_UpGradeStateFeature":[{},{},{}]}},
        {"_unlockType":"reward","_stats":{"_UpGradeStateFeature":[{},{},{}]}},
        {"_unlockType":3,"videoAdcount":3,"_stats":{"_UpGradeStateFeature":[{},{},{}]}}]})"}});
    std::string error;
    Asset<AllWeaponData> data = AllWeaponData::LoadAsset("data/weapons.json", error);
    // A failed load ends the test at this point with the loader's message, because all that
    // follows reads through data.
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->assetPath, "data/weapons.json");
    ASSERT_EQ(data->_Weapon.size(), 4u);

    const WeponData& pistol = data->_Weapon[0];
    EXPECT_EQ(pistol.WeaponName, "Pistol");
    EXPECT_EQ(pistol.itemDescription, "Sidearm");
    EXPECT_EQ(pistol._unlockType, UnlockType::coins);
    EXPECT_EQ(pistol.cost(), 300);
    EXPECT_EQ(pistol._unlockTip, "Buy it");
    EXPECT_EQ(pistol._itemSprite, "sprites/weapons/pistol.png");
    EXPECT_FLOAT_EQ(pistol._stats._Recharge, 85.5f);
    // The file has a plain 40 here and 85.5 for the recharge: whole numbers and fractions are both
    // accepted for a float stat.
    EXPECT_FLOAT_EQ(pistol._stats._Strength, 40);
    const auto& stages = pistol._stats._UpGradeStateFeature;
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].UpgradeGunMaterial, "materials/weapons/bronze.json");
    EXPECT_EQ(stages[1].StateNbr, "Stage 2");
    EXPECT_EQ(stages[1].UpdateStateprize, 500);
    EXPECT_FLOAT_EQ(stages[1].ValueWeaponUpgrade, 12.5f);
    // Stage 2 leaves its material out and gets the empty default; it does not take over the bronze
    // of stage 1.
    EXPECT_TRUE(stages[1].UpgradeGunMaterial.empty());

    EXPECT_EQ(data->_Weapon[1]._unlockType, UnlockType::gems);
    EXPECT_EQ(data->_Weapon[1]._unlockTip, "Can be unlocked through rewards") << "the item's default tip";
    EXPECT_EQ(data->_Weapon[2]._unlockType, UnlockType::reward);
    // The reward entry names no price, so it keeps the 10 a new item starts with.
    EXPECT_EQ(data->_Weapon[2].WeaponPrice, 10);
    EXPECT_EQ(data->_Weapon[3]._unlockType, UnlockType::videoAd) << "by number";
    EXPECT_EQ(data->_Weapon[3].videoAdcount, 3);
}

// A content author has only the message to go by, so each case wants the path down to the faulty
// field, with its array indexes, together with what was wrong there.
TEST_F(WeaponCatalogueTest, LoadErrorsNameTheFileAndTheField) {
    // Puts a valid weapon in front of the faulty one. The fault then sits at _Weapon[1], which
    // shows that the index is really counted, as an index of 0 could also come from a default.
    auto file = [](const char* weapon) { return std::string(R"({"_Weapon":[{"_stats":{"_UpGradeStateFeature":[{},{},{}]}},)") + weapon + "]}"; };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // Misspelt keys are errors and not ignored; otherwise a typo such as WeaponPrise would quietly
    // leave the price at 10. The last two cases are well-formed JSON and fail only on the number
    // of stages: two in one, none in the other.
    const Case cases[] = {
        {"unknown unlock type", file(R"({"_unlockType":"coin"})"),
         {"data/weapons.json, field \"_Weapon[1]._unlockType\"", "\"coin\" is not one of: coins, gems, reward, videoAd"}},
        {"wrong type", file(R"({"WeaponPrice":"cheap"})"),
         {"data/weapons.json, field \"_Weapon[1].WeaponPrice\"", "expected an integer, got \"cheap\""}},
        {"unknown field of the entry", file(R"({"WeaponPrise":100})"),
         {"data/weapons.json, field \"_Weapon[1].WeaponPrise\"", "WeponData has no field \"WeaponPrise\""}},
        {"unknown stat", file(R"({"_stats":{"_damge":30}})"),
         {"data/weapons.json, field \"_Weapon[1]._stats._damge\"", "RG_WeaponStats has no field \"_damge\""}},
        {"stage bonus that is not a number", file(R"({"_stats":{"_UpGradeStateFeature":[{},{"ValueWeaponUpgrade":"big"},{}]}})"),
         {"field \"_Weapon[1]._stats._UpGradeStateFeature[1].ValueWeaponUpgrade\"", "expected a number"}},
        {"too few upgrade stages", file(R"({"_stats":{"_UpGradeStateFeature":[{},{}]}})"),
         {"data/weapons.json, field \"_Weapon[1]._stats._UpGradeStateFeature\"", "has 2 upgrade stage(s); every weapon needs 3"}},
        {"an entry without stages", file("{}"),
         {"field \"_Weapon[1]._stats._UpGradeStateFeature\"", "has 0 upgrade stage(s)"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Content({{"data/weapons.json", c.text}});
        std::string error;
        EXPECT_FALSE(AllWeaponData::LoadAsset("data/weapons.json", error));
        // Only the listed fragments have to occur, so the text around them may change. The whole
        // message is printed along with the missing fragment.
        for (auto& fragment : c.expected) EXPECT_NE(error.find(fragment), std::string::npos) << error << "\nlacks: " << fragment;
        engine.reset();   // a fresh content folder for the next case
        // The order counts: the engine is gone before its folder is deleted, and the remembered
        // path is cleared last because the deletion still asks TempDir() for it.
        std::filesystem::remove_all(TempDir());
        tempRoot.clear();
    }
}

// The shipped catalogue, as the shop and the level read it.
class ShippedWeaponCatalogue : public EngineFixture {
protected:
    // No folder is passed to StartEngine here, unlike in Content(), so the shipped content is
    // used. A fatal failure in SetUp makes GoogleTest skip the test body, which lets the tests use
    // data without checking it again.
    void SetUp() override {
        StartEngine({"none"});
        data = AllWeaponData::LoadAsset("data/weapons.json", error);
        ASSERT_TRUE(data) << error;
    }
    std::string error;
    Asset<AllWeaponData> data;
};

// Position, _WeaponId and name have to agree. Moving an entry within the file would give its
// number to another weapon, so new weapons belong at the end, with the size and the names here
// extended.
TEST_F(ShippedWeaponCatalogue, HasTheEightWeaponsInWeaponNumberOrder) {
    ASSERT_EQ(data->_Weapon.size(), 8u);
    const char* names[] = {"Pistol",       "Shotgun",          "Tommy Gun",    "Assault Rifle",
                           "Sniper Rifle", "Grenade Launcher", "Hand Grenade", "Combat Knife"};
    for (int w = 0; w < 8; ++w) {
        const WeponData& weapon = data->_Weapon[static_cast<size_t>(w)];
        SCOPED_TRACE(weapon.WeaponName);
        EXPECT_EQ(weapon._WeaponId, w);
        EXPECT_EQ(weapon.WeaponName, names[w]);
        EXPECT_GE(weapon.itemDescription.size(), 20u);
        EXPECT_FALSE(weapon._unlockTip.empty());
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the path begins with the weapon sprite folder.
        EXPECT_EQ(weapon._itemSprite.rfind("sprites/weapons/", 0), 0u);
    }
}

// Looks at the catalogue as a way through the game: the first weapon must be affordable from the
// starting wallet, and each other one needs a price, an ad count or a tip that fits its unlock
// type.
TEST_F(ShippedWeaponCatalogue, ANewPlayerCanBuyThePistolAndEveryOtherWeaponHasAWay) {
    const WeponData& pistol = data->_Weapon.at(0);
    EXPECT_EQ(pistol._unlockType, UnlockType::coins);
    EXPECT_GT(pistol.WeaponPrice, 0);
    EXPECT_LE(pistol.WeaponPrice, 500) << "the starting wallet is 500 coins and weapon 0 opens the levels";
    // A set keeps each type once however many weapons use it, so a size of 4 at the end means that
    // all four unlock types occur.
    std::set<UnlockType> ways;
    for (auto& weapon : data->_Weapon) {
        SCOPED_TRACE(weapon.WeaponName);
        ways.insert(weapon._unlockType);
        switch (weapon._unlockType) {
        case UnlockType::coins:
            // The pistol passes through this loop as well and meets its own price, hence at least
            // and not more than.
            EXPECT_GE(weapon.WeaponPrice, pistol.WeaponPrice) << "the pistol is the cheapest coin weapon";
            EXPECT_LE(weapon.WeaponPrice, 10000);
            break;
        case UnlockType::gems:
            EXPECT_GT(weapon.WeaponPrice, 0);
            // When the gems are there is EconomyPlanTest's to check; this bounds a typo.
            EXPECT_LE(weapon.WeaponPrice, 3000) << "more gems than the first three chapters pay (50-99 a win)";
            break;
        case UnlockType::videoAd:
            EXPECT_GE(weapon.videoAdcount, 1);
            EXPECT_LE(weapon.videoAdcount, 5);
            break;
        case UnlockType::reward:
            EXPECT_EQ(weapon._unlockTip, "Can be unlocked through rewards");
            break;
        }
        // An ad count on a weapon that is not unlocked by ads would be a leftover in the data, so
        // it has to be zero.
        if (weapon._unlockType != UnlockType::videoAd) {
            EXPECT_EQ(weapon.videoAdcount, 0);
        }
    }
    EXPECT_EQ(ways.size(), 4u) << "coins, gems, rewards and video ads each unlock something";
}

TEST_F(ShippedWeaponCatalogue, ThreeStagesWithRisingPricesAndBonusesThatFitTheBars) {
    for (auto& weapon : data->_Weapon) {
        SCOPED_TRACE(weapon.WeaponName);
        const RG_WeaponStats& s = weapon._stats;
        const auto& stages = s._UpGradeStateFeature;
        ASSERT_EQ(stages.size(), 3u);
        // The bonus goes onto all four bars, so the highest stat is the first to run over and
        // checking it covers the others. With a best stat of 135, a last bonus of 15 just fits:
        // 135 + 15 = 150.
        float best = std::max({s._damage, s._Recharge, s._Fire, s._Strength});
        for (float stat : {s._damage, s._Recharge, s._Fire, s._Strength}) EXPECT_GT(stat, 0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(stages[i].StateNbr, "Stage " + std::to_string(i + 1));
            EXPECT_FALSE(stages[i].UpgradeGunMaterial.empty());
            EXPECT_GT(stages[i].UpdateStateprize, 0);
            EXPECT_GT(stages[i].ValueWeaponUpgrade, 0);
            // Stage 1 has no predecessor; from stage 2 on, price and bonus must both be strictly
            // higher than one stage before.
            if (i > 0) {
                EXPECT_GT(stages[i].UpdateStateprize, stages[i - 1].UpdateStateprize);
                EXPECT_GT(stages[i].ValueWeaponUpgrade, stages[i - 1].ValueWeaponUpgrade);
            }
        }
        // A bar is full at 150 with the bonus added; the level adds a fifth of the bonus, in
        // whole points, to the damage, so the last stage must be worth at least one point.
        EXPECT_LE(best + stages[2].ValueWeaponUpgrade, 150.0f);
        // The cast cuts off the fraction: a bonus of 4.9 gives 0.98 and so 0 points, while 5 gives
        // exactly 1.
        EXPECT_GE(static_cast<int>(stages[2].ValueWeaponUpgrade / 5), 1);
    }
}

TEST_F(ShippedWeaponCatalogue, EveryWeaponIsBestAtSomething) {
    // No weapon matches or beats another on all four bars: each has a reason to be carried.
    auto bars = [](const WeponData& w) {
        return std::array<float, 4>{w._stats._damage, w._stats._Recharge, w._stats._Fire, w._stats._Strength};
    };
    // Each pair comes up twice, once in either order, because a may cover b without b covering a.
    // Entries are told apart by address, so two weapons with equal values are still compared.
    for (auto& a : data->_Weapon)
        for (auto& b : data->_Weapon) {
            if (&a == &b) continue;
            auto x = bars(a), y = bars(b);
            bool covers = true;
            // Equality counts as covering. Bars of 30, 85, 50, 40 cover 30, 80, 50, 40, so a
            // weapon needs at least one bar strictly above each rival's.
            for (size_t i = 0; i < 4; ++i) covers = covers && x[i] >= y[i];
            EXPECT_FALSE(covers) << a.WeaponName << " is at least as good as " << b.WeaponName << " on every bar";
        }
    // The character of each weapon, in its bars.
    auto& w = data->_Weapon;
    EXPECT_GT(w[4]._stats._damage, w[0]._stats._damage) << "the sniper rifle hits harder than the pistol";
    EXPECT_GT(w[2]._stats._Fire, w[1]._stats._Fire) << "the tommy gun fires faster than the shotgun";
    EXPECT_GT(w[0]._stats._Recharge, w[5]._stats._Recharge) << "the pistol reloads faster than the grenade launcher";
    EXPECT_GT(w[4]._stats._Strength, w[7]._stats._Strength) << "the sniper rifle reaches farther than the knife";
}

} // namespace
