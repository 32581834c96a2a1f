// The economy as planned in docs/BALANCE.md, checked against the real data: the weapon
// catalogue, the prizes of every shipped level, the starting wallet, the daily prizes and the
// wheel. A player who plays every level once, in the planned order, can pay each planned
// purchase when it comes even with the unluckiest draws, and so owns every weapon the shop sells
// before chapter 4; even with the luckiest draws, a week of daily prizes and the wheel's free
// spins, one pass does not pay for every upgrade (that takes replays); a paid spin returns less
// than it costs. A price or prize changed so that a claim breaks fails here.
//
// A level the content does not have yet is counted with the prize the plan gives it; the prize
// of a shipped level is its template's own, and it must lie near the plan's.
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/ShippedLevels.h"
#include "engine/content/ContentFiles.h"
#include "game/progress/AllWeaponData.h"
#include "game/progress/RG_Reward.h"
#include "support/EngineFixture.h"

namespace {

// A victory pays a draw of [500, 999] coins and [50, 99] gems plus the level's own prize.
constexpr int kWinCoinsMin = 500, kWinCoinsMax = 999, kWinGemsMin = 50, kWinGemsMax = 99;
// A gem is worth what the victory's draw pays for it: about ten coins.
constexpr double kCoinsPerGem = 10;
constexpr int kPaidSpinPrice = 100;
constexpr int kLevelsPerChapter = 10;

// The planned prize of each level (BALANCE.md, "Level prizes").
struct Prize {
    int coins, gems;
};
Prize PlannedPrize(int mode, int chapter, int level) {
    const bool boss = level == kLevelsPerChapter;
    switch (mode) {
    case 1: return {150 * chapter + 25 * (level - 1) + (boss ? 200 : 0), 5 * chapter + (level - 1) + (boss ? 10 : 0)};
    case 2:
    case 4: return {150 + 30 * (level - 1), 5 + (level - 1)};
    default: return {0, 0};
    }
}

// The planned order of play: a run of levels of one mode (and chapter).
struct Leg {
    int mode, chapter, from, to;
    const char* name;
};
const Leg kPlan[] = {
    {1, 1, 1, 5, "career 1-1 to 1-5"},   {1, 1, 6, 10, "career 1-6 to 1-10"}, {2, 0, 1, 5, "flying 1-5"},
    {4, 0, 1, 5, "transport 1-5"},       {1, 2, 1, 10, "chapter 2"},          {2, 0, 6, 10, "flying 6-10"},
    {4, 0, 6, 10, "transport 6-10"},     {1, 3, 1, 10, "chapter 3"},          {1, 4, 1, 10, "chapter 4"},
};
constexpr int kLegsBeforeChapter4 = 8;

// The planned purchases: after how many legs of the plan the player buys which weapon.
struct Purchase {
    int afterLegs;
    const char* weapon;   // WeaponName in the catalogue
};
const Purchase kPurchases[] = {
    {0, "Pistol"},        {1, "Tommy Gun"},  {2, "Assault Rifle"},    {2, "Shotgun"},
    {4, "Hand Grenade"},  {8, "Grenade Launcher"},
};

struct Wallet {
    long coins = 0, gems = 0;
};

class EconomyPlanTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine();
        std::string error;
        catalogue = AllWeaponData::LoadAsset("data/weapons.json", error);
        ASSERT_TRUE(catalogue) << error;
        std::vector<ShippedLevel> levels;
        ASSERT_TRUE(ShippedLevels::Read(levels, error)) << error;
        for (const ShippedLevel& l : levels) shipped[{l.mode, l.chapter, l.level}] = l;
        ASSERT_TRUE(FirstComponent("scenes/menu.json", "CurrencyManager", menuWallet));
        ASSERT_TRUE(FirstComponent("prefabs/menu/spin_wheel.json", "SpinWheel", wheel));
        ASSERT_TRUE(FirstComponent("prefabs/menu/spin_wheel.json", "SpinManager", spinTimer));
        ASSERT_TRUE(ContentFiles::ReadJson("prefabs/menu/daily_reward.json", dailyFile, error)) << error;
        Collect(dailyFile, "DailyReward", dailyCards);
        ASSERT_EQ(dailyCards.size(), 7u) << "the daily reward has seven days";
    }

    // The prize a level pays on top of the draw: its template's when shipped, else the plan's.
    Prize LevelPrize(int mode, int chapter, int level) const {
        auto it = shipped.find({mode, chapter, level});
        if (it == shipped.end()) return PlannedPrize(mode, chapter, level);
        return {it->second.levelPrize, it->second.gemsPrize};
    }
    // One win of every level of a leg, each draw at `coinsDraw` and `gemsDraw`.
    void PlayLeg(const Leg& leg, Wallet& w, int coinsDraw, int gemsDraw) const {
        for (int n = leg.from; n <= leg.to; ++n) {
            Prize p = LevelPrize(leg.mode, leg.chapter, n);
            w.coins += coinsDraw + p.coins;
            w.gems += gemsDraw + p.gems;
        }
    }
    const WeponData* Weapon(const std::string& name) const {
        for (const WeponData& w : catalogue->_Weapon)
            if (w.WeaponName == name) return &w;
        return nullptr;
    }
    Wallet StartingWallet() const {
        return {menuWallet.value("_CoinDefaultValue", 0), menuWallet.value("_GemsDefaultValue", 0)};
    }
    // A week of daily prizes, by currency.
    Wallet DailyWeek() const {
        Wallet w;
        for (const Json* card : dailyCards) {
            const int amount = card->value("rewardCount", 1);
            (card->value("TypeOfReward", std::string("Coin")) == "Gems" ? w.gems : w.coins) += amount;
        }
        return w;
    }
    // What one spin pays on average, in coins and gems; a "spin again" prize spins once more.
    void SpinValue(double& coins, double& gems) const {
        double total = 0, c = 0, g = 0, again = 0;
        std::string error;
        for (const Json& path : wheel.at("prize")) {
            Asset<RG_Reward> prize = RG_Reward::LoadAsset(path.get<std::string>(), error);
            ASSERT_TRUE(prize) << error;
            if (prize->priority <= 0) continue;
            total += prize->priority;
            for (const multiReward& r : prize->_rewards) {
                if (r.prefsValue == "Coins") c += prize->priority * r.value;
                if (r.prefsValue == "Crystals") g += prize->priority * r.value;
                if (r.prefsValue == "hasFreeSpin") again += prize->priority;
            }
        }
        ASSERT_GT(total, 0);
        ASSERT_LT(again, total) << "a wheel of nothing but free spins";
        // v = direct + p(again) * v
        coins = c / total / (1 - again / total);
        gems = g / total / (1 - again / total);
    }
    // Every coin price of the shop: the coin weapons and every upgrade stage of every weapon.
    long CoinSink() const {
        long sum = 0;
        for (const WeponData& w : catalogue->_Weapon) {
            if (w._unlockType == UnlockType::coins) sum += w.WeaponPrice;
            for (const UpgradeFeature& s : w._stats._UpGradeStateFeature) sum += s.UpdateStateprize;
        }
        return sum;
    }

    Asset<AllWeaponData> catalogue;
    std::map<std::tuple<int, int, int>, ShippedLevel> shipped;
    Json menuWallet, wheel, spinTimer;
    Json dailyFile;
    std::vector<const Json*> dailyCards;   // inside dailyFile

private:
    static void Collect(const Json& object, const std::string& type, std::vector<const Json*>& out) {
        if (!object.is_object()) return;
        if (auto cs = object.find("components"); cs != object.end() && cs->is_array())
            for (const Json& c : *cs)
                if (c.is_object() && c.value("type", std::string()) == type) out.push_back(&c);
        if (auto ch = object.find("children"); ch != object.end() && ch->is_array())
            for (const Json& child : *ch) Collect(child, type, out);
        if (auto os = object.find("objects"); os != object.end() && os->is_array())
            for (const Json& child : *os) Collect(child, type, out);
    }
    bool FirstComponent(const std::string& file, const std::string& type, Json& out) {
        std::string error;
        Json& root = files[file];
        if (!ContentFiles::ReadJson(file, root, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        std::vector<const Json*> found;
        Collect(root, type, found);
        if (found.empty()) {
            ADD_FAILURE() << file << " has no " << type;
            return false;
        }
        out = *found.front();
        return true;
    }
    std::map<std::string, Json> files;
};

// The level authors follow the plan's prizes: a shipped level's prize lies within a tenth of
// the plan's (the free mode has no victory and pays none).
TEST_F(EconomyPlanTest, EveryShippedLevelPaysNearThePlannedPrize) {
    ASSERT_FALSE(shipped.empty());
    for (const auto& [key, l] : shipped) {
        SCOPED_TRACE(l.Name() + " (" + l.templatePath + ")");
        const Prize plan = PlannedPrize(l.mode, l.chapter, l.level);
        EXPECT_GE(l.levelPrize, plan.coins * 9 / 10);
        EXPECT_LE(l.levelPrize, plan.coins * 11 / 10);
        EXPECT_GE(l.gemsPrize, plan.gems * 9 / 10);
        EXPECT_LE(l.gemsPrize, plan.gems * 11 / 10 + 1);
    }
}

// The unluckiest player (every draw at its lowest, no daily prize, no wheel, no advertisement,
// no replay) can pay each planned purchase when the plan makes it, and by chapter 4 owns every
// weapon the shop sells for coins or gems.
TEST_F(EconomyPlanTest, OnePassPaysEveryPlannedPurchaseBeforeChapter4) {
    Wallet w = StartingWallet();
    size_t next = 0;
    auto buyDue = [&](int legsPlayed, const char* after) {
        for (; next < std::size(kPurchases) && kPurchases[next].afterLegs == legsPlayed; ++next) {
            const WeponData* weapon = Weapon(kPurchases[next].weapon);
            ASSERT_TRUE(weapon) << kPurchases[next].weapon << " is not in the catalogue";
            const bool gems = weapon->_unlockType == UnlockType::gems;
            long& purse = gems ? w.gems : w.coins;
            ASSERT_TRUE(weapon->_unlockType == UnlockType::coins || weapon->_unlockType == UnlockType::gems)
                << weapon->WeaponName << " is no longer sold for coins or gems";
            std::printf("  after %-20s buy %-17s for %5d %s (held %ld)\n", after, weapon->WeaponName.c_str(),
                        weapon->WeaponPrice, gems ? "gems " : "coins", purse);
            EXPECT_GE(purse, weapon->WeaponPrice) << "cannot buy " << weapon->WeaponName << " after " << after;
            purse -= weapon->WeaponPrice;
        }
    };
    buyDue(0, "the first launch");
    for (int leg = 0; leg < kLegsBeforeChapter4; ++leg) {
        PlayLeg(kPlan[leg], w, kWinCoinsMin, kWinGemsMin);
        buyDue(leg + 1, kPlan[leg].name);
    }
    EXPECT_EQ(next, std::size(kPurchases)) << "a planned purchase comes after chapter 4 starts";
    std::printf("  before chapter 4 the unluckiest player holds %ld coins and %ld gems for upgrades\n", w.coins, w.gems);
    for (const WeponData& weapon : catalogue->_Weapon) {
        if (weapon._unlockType != UnlockType::coins && weapon._unlockType != UnlockType::gems) continue;
        bool planned = false;
        for (const Purchase& p : kPurchases) planned = planned || weapon.WeaponName == p.weapon;
        EXPECT_TRUE(planned) << weapon.WeaponName << " is sold in the shop but the plan never buys it";
    }
    // What is left goes to upgrades: by chapter 4 the unluckiest player can take the first two
    // stages of the guns bought first.
    long stages = 0;
    for (const char* gun : {"Tommy Gun", "Assault Rifle"}) {
        const WeponData* weapon = Weapon(gun);
        ASSERT_TRUE(weapon);
        ASSERT_GE(weapon->_stats._UpGradeStateFeature.size(), 2u);
        stages += weapon->_stats._UpGradeStateFeature[0].UpdateStateprize + weapon->_stats._UpGradeStateFeature[1].UpdateStateprize;
    }
    EXPECT_GE(w.coins, stages) << "by chapter 4 the main guns cannot reach stage 2";
}

// The bot's level proofs hand the player the weapon the plan has them own there: the plan must
// have bought it before the level comes.
TEST_F(EconomyPlanTest, TheWeaponTheLevelProofsHoldIsBoughtBeforeTheLevel) {
    for (int leg = 0; leg < static_cast<int>(std::size(kPlan)); ++leg)
        for (int n = kPlan[leg].from; n <= kPlan[leg].to; ++n) {
            const int w = ShippedLevels::PlannedWeapon(kPlan[leg].mode, kPlan[leg].chapter, n);
            ASSERT_GE(w, 0);
            ASSERT_LT(w, static_cast<int>(catalogue->_Weapon.size()));
            const std::string& name = catalogue->_Weapon[static_cast<size_t>(w)].WeaponName;
            bool bought = false;
            for (const Purchase& p : kPurchases) bought = bought || (p.weapon == name && p.afterLegs <= leg);
            EXPECT_TRUE(bought) << kPlan[leg].name << " level " << n << " is proved with " << name
                                << ", which the plan has not bought by then";
        }
}

// Even the luckiest player (every draw at its highest, every daily prize of a week, a free spin
// each time the wheel's timer allows for that week) cannot pay every coin price of the shop in
// one pass: upgrading everything takes replays. The player who draws the average gets about
// two thirds of the way.
TEST_F(EconomyPlanTest, UpgradingEverythingTakesReplays) {
    const long sink = CoinSink();
    double spinCoins = 0, spinGems = 0;
    SpinValue(spinCoins, spinGems);
    const double hours = spinTimer.value("TimeToOpen", 3.0);
    ASSERT_GE(hours, 1.0) << "free spins come so often they are a tap-to-earn button";
    const double freeSpins = 7 * 24 / hours;

    Wallet lucky = StartingWallet(), average = StartingWallet();
    for (const Leg& leg : kPlan) {
        PlayLeg(leg, lucky, kWinCoinsMax, kWinGemsMax);
        PlayLeg(leg, average, (kWinCoinsMin + kWinCoinsMax) / 2, (kWinGemsMin + kWinGemsMax) / 2);
    }
    const Wallet week = DailyWeek();
    const double luckyCoins = lucky.coins + week.coins + freeSpins * spinCoins;
    std::printf("  coin prices of the shop %ld; one pass pays %ld on average draws, %.0f at best "
                "(with a week of daily prizes and %.0f free spins)\n",
                sink, average.coins, luckyCoins, freeSpins);
    EXPECT_LT(luckyCoins, sink) << "one lucky pass pays for every upgrade";
    EXPECT_GT(average.coins, sink / 2) << "the average pass pays for less than half of the shop";
    // A replay pays at least the draw: the rest takes a few dozen of them, not hundreds.
    EXPECT_LT((sink - average.coins) / ((kWinCoinsMin + kWinCoinsMax) / 2), 60);
}

// The wheel is a gift, not a mint: a paid spin returns less than its price on average (gems
// counted at the victory draw's rate), and a free spin still pays something.
TEST_F(EconomyPlanTest, APaidSpinReturnsLessThanItCosts) {
    double coins = 0, gems = 0;
    SpinValue(coins, gems);
    const double value = coins + gems * kCoinsPerGem;
    std::printf("  a spin pays %.1f coins and %.2f gems on average (%.1f coins' worth)\n", coins, gems, value);
    EXPECT_LT(value, kPaidSpinPrice);
    EXPECT_GT(value, kPaidSpinPrice / 2);
}

// A week of daily prizes is a welcome back, worth a few level wins, not a chapter.
TEST_F(EconomyPlanTest, AWeekOfDailyPrizesIsWorthAFewWins) {
    const Wallet week = DailyWeek();
    const double value = week.coins + week.gems * kCoinsPerGem;
    const double win = (kWinCoinsMin + kWinCoinsMax) / 2.0 + kCoinsPerGem * (kWinGemsMin + kWinGemsMax) / 2.0;
    std::printf("  a week of daily prizes: %ld coins and %ld gems, %.1f average wins\n", week.coins, week.gems, value / win);
    EXPECT_GE(value, 2 * win);
    EXPECT_LE(value, 6 * win);
}

} // namespace
