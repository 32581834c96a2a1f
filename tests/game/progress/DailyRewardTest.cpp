// The seven-day daily reward on a clock the test moves: a week of claims, broken and kept
// streaks, the countdown, the box's count-up and what it pays.
#include "game/progress/DailyRewardManager.h"

#include <gtest/gtest.h>

#include "engine/device/DeviceClock.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// The week's prizes: coins but day 3 and day 7, which pay gems.
const int kPrize[7] = {100, 250, 5, 500, 1000, 2345, 20};
// Runs parallel to kPrize, with index 0 as day 1. The cards and the expected balances both read
// the two tables, so an entry must change in both together.
const bool kGems[7] = {false, false, true, false, false, false, true};

// Builds a small menu of its own from JSON, holding a wallet, seven cards and the box. The helpers
// then look objects up by their path below the Menu root.
class DailyRewardTest : public EngineFixture {
protected:
    void SetUp() override {
        // Fixed before Start, because the manager already reads the clock in the frames that Start
        // steps. The stored times in the tests are measured from this moment: 2026/02/28 10:00:00
        // is exactly 24 hours earlier.
        DeviceClock::SetFixed(*DateTime::FromParts(2026, 3, 1, 10, 0, 0));
        Start();
    }
    void TearDown() override {
        // The fixed clock is static and outlives the engine, so it has to be undone here or it
        // would carry over into later tests.
        DeviceClock::UseSystem();
        EngineFixture::TearDown();
    }
    void Start() {
        // Tests may call Start again in mid-run. The old engine goes first, and menu, manager and
        // box are pointed at the new objects further down.
        engine.reset();
        StartEngine({"prefs"});
        ASSERT_TRUE(Instantiate(Prefab{"tests/wallet.json", Json::parse(R"({"name":"Wallet","components":[
            {"type":"CurrencyManager","_CoinDefaultValue":500,"_GemsDefaultValue":20}]})")}));
        std::string cards, refs;
        // Writes one card per day into cards and its quoted path into refs, the list the manager's
        // _dailyRewards takes. The comma goes before each element but the first, which keeps both
        // JSON lists valid.
        for (int d = 0; d < 7; ++d) {
            std::string n = std::to_string(d);
            // In these pieces the bracket before a closing quote ends the raw string and is not
            // part of the JSON: with d = 2 the name comes out as Day2.
            cards += std::string(d ? "," : "") + R"({"name":"Day)" + n + R"(","components":[{"type":"DailyReward",
                "rewardText":"Panel/Day)" + n + R"(/Amount","dayText":"Panel/Day)" + n + R"(/Title",
                "rewardCount":)" + std::to_string(kPrize[d]) + R"(,"id":)" + n + R"(,
                "xlock":"Panel/Day)" + n + R"(/Lock","hint":"Panel/Day)" + n + R"(/Hint","tickmark":"Panel/Day)" + n +
                     R"(/Tick","TypeOfReward":")" + (kGems[d] ? "Gems" : "Coin") + R"("}],
                "children":[{"name":"Amount","components":[{"type":"Text"}]},{"name":"Title","components":[{"type":"Text"}]},
                            {"name":"Lock"},{"name":"Hint"},{"name":"Tick"}]})";
            refs += std::string(d ? "," : "") + "\"Panel/Day" + n + "\"";
        }
        // Component fields name their objects by path from the Menu root. MainPanel and Box start
        // inactive, so a test can see them being opened.
        GameObject* root = Instantiate(Prefab{"tests/daily.json", Json::parse(R"({"name":"Menu","children":[
            {"name":"MainPanel","active":false},
            {"name":"Panel","components":[{"type":"DailyRewardManager","TimeRemainingText":"Panel/Countdown/Text",
                "reaminigTime":"Panel/Countdown","ClaimBtn":"Panel/Claim","_dailyRewards":[)" + refs + R"(],
                "_Rewardbox":"Box"}],
             "children":[{"name":"Countdown","children":[{"name":"Text","components":[{"type":"Text"}]}]},
                         {"name":"Claim"},)" + cards + R"(]},
            {"name":"Box","active":false,"components":[{"type":"RewardBox","cardsFoundText":"Box/Count",
                "CoinsCard":"Box/Coins","GemsCard":"Box/Gems","TotalCashText":"Box/Total","OkBtn":"Box/Ok",
                "DailyRewardPanel":"Panel","MainPanel":"MainPanel"}],
             "children":[{"name":"Count","components":[{"type":"Text"}]},{"name":"Coins"},{"name":"Gems"},
                         {"name":"Total","components":[{"type":"Text"}]},{"name":"Ok"}]}]})")});
        ASSERT_TRUE(root);
        menu = &root->transform();
        manager = Obj("Panel")->GetComponent<DailyRewardManager>();
        box = Obj("Box")->GetComponent<RewardBox>();
        // Gives the components their first frames; only after these do keys such as lastReward
        // exist.
        Steps(2);
    }
    // The path must exist, as the result is dereferenced unchecked. Inactive objects are found
    // too: Box is looked up while it is hidden.
    GameObject* Obj(const std::string& path) { return &menu->Find(path)->gameObject(); }
    // Counts the parents as well, so everything below Panel reads as hidden once the box's OK has
    // closed Panel.
    bool Shown(const std::string& path) { return Obj(path)->activeInHierarchy(); }
    std::string Label(const std::string& path) { return Obj(path)->GetComponent<Text>()->text; }
    // Moves only the device clock; the two frames let the manager notice the new time.
    void Later(double hours) {
        DeviceClock::Advance(TimeSpan::FromHours(hours));
        Steps(2);
    }
    // Claims and runs the box until its OK button shows; returns the numbers it counted up.
    std::vector<std::string> ClaimAndCount() {
        std::vector<std::string> shown;
        manager->Claim();
        // The cap of 2000 frames turns a box that never finishes into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 2000 && !Obj("Box/Ok")->activeSelf(); ++i) {
            Steps(1);
            const std::string& now = Label("Box/Count");
            // A number that stays up for several frames is recorded once, and the empty label
            // before the count is skipped.
            if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
        }
        EXPECT_TRUE(Obj("Box/Ok")->activeSelf()) << "the box ends on its OK button";
        return shown;
    }
    // The wallet's keys are Coins and Crystals. The keys coins and Gems, read in the tests, are
    // the running totals of daily prizes, so the capital letter matters.
    int Coins() { return Prefs::GetInt("Coins"); }
    int Gems() { return Prefs::GetInt("Crystals"); }

    Transform* menu = nullptr;
    DailyRewardManager* manager = nullptr;
    RewardBox* box = nullptr;
};

TEST_F(DailyRewardTest, AWeekOfDailyClaimsPaysEachDaysPrizeAndStartsAgain) {
    // The default of 99 tells a stored -1, meaning nothing claimed yet, from a missing key.
    EXPECT_EQ(Prefs::GetInt("lastReward", 99), -1) << "created at the first frame";
    int coinTotal = 0, gemTotal = 0;
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        EXPECT_EQ(manager->availableReward, d);
        EXPECT_TRUE(Shown("Panel/Claim"));
        EXPECT_FALSE(Shown("Panel/Countdown"));
        // On day 3 (d = 2) cards 0 and 1 are ticked, card 2 shows its hint and cards 3 to 6 are
        // locked.
        for (int c = 0; c < 7; ++c) {
            std::string card = "Panel/Day" + std::to_string(c);
            EXPECT_EQ(Shown(card + "/Hint"), c == d);
            EXPECT_EQ(Shown(card + "/Tick"), c < d);
            EXPECT_EQ(Shown(card + "/Lock"), c > d);
        }
        EXPECT_EQ(Label("Panel/Day" + std::to_string(d) + "/Title"), "DAY " + std::to_string(d + 1));
        // Taken before the claim, so the wallet is checked by its increase: day 2 adds 250 to it
        // while the running total reads 350.
        const int coins = Coins(), gems = Gems();
        ClaimAndCount();
        (kGems[d] ? gemTotal : coinTotal) += kPrize[d];
        EXPECT_EQ(Coins(), coins + (kGems[d] ? 0 : kPrize[d])) << "the wallet gets the day's prize, not the running total";
        EXPECT_EQ(Gems(), gems + (kGems[d] ? kPrize[d] : 0));
        EXPECT_EQ(Prefs::GetInt("coins"), coinTotal);
        EXPECT_EQ(Prefs::GetInt("Gems"), gemTotal);
        EXPECT_EQ(Label("Box/Total"), std::to_string(kGems[d] ? gemTotal : coinTotal));
        EXPECT_EQ(Shown("Box/Gems"), kGems[d]);
        EXPECT_EQ(Shown("Box/Coins"), !kGems[d]);
        EXPECT_EQ(Prefs::GetInt("lastReward"), d);
        EXPECT_EQ(Prefs::GetString("lastRewardTime"), DateTime::Now().ToString());
        box->OK();
        EXPECT_FALSE(Obj("Box")->activeSelf());
        EXPECT_FALSE(Obj("Panel")->activeSelf());
        EXPECT_TRUE(Obj("MainPanel")->activeSelf());
        // OK closed the panel, and it must be open again for the next checks.
        Obj("Panel")->SetActive(true);
        // One second. The clock stood still during the count-up, so 24 hours less one second
        // remain.
        Later(1.0 / 3600);
        EXPECT_FALSE(Shown("Panel/Claim"));
        EXPECT_TRUE(Shown("Panel/Countdown"));
        EXPECT_EQ(Label("Panel/Countdown/Text"), "23 H 59 m 59 s");
        // Makes 30 hours and one second since the claim, inside the window in which the streak
        // goes on.
        Later(30);
    }
    // Day 7 was claimed: 30 hours on, a new week starts at day 1.
    EXPECT_EQ(manager->availableReward, 0);
    EXPECT_TRUE(Shown("Panel/Day0/Hint"));
    for (int c = 1; c < 7; ++c) EXPECT_TRUE(Shown("Panel/Day" + std::to_string(c) + "/Lock"));
}

// Claim day 3, then move the clock: before 24 hours the countdown runs, from 24 to 48 hours day 4
// waits, from 48 hours on the streak is broken and day 1 waits again.
TEST_F(DailyRewardTest, TheStreakHoldsFor48HoursAndBreaksAfter) {
    struct Case {
        double hours;
        bool available;
        int day;                 // the available day's index
        const char* countdown;   // while waiting
        int lastReward;          // stored afterwards
    };
    // 0.1 hours are 6 minutes, leaving 23 H 54 m. With the clock set back 5 hours the countdown
    // reads 24 - 5 = 19 hours, not 29.
    const Case cases[] = {
        {0.1, false, 3, "23 H 54 m 00 s", 2}, {23.9, false, 3, "00 H 06 m 00 s", 2}, {-5, false, 3, "19 H 00 m 00 s", 2},
        {24, true, 3, nullptr, 2},            {30, true, 3, nullptr, 2},            {47.9, true, 3, nullptr, 2},
        {48, true, 0, nullptr, -1},           {50, true, 0, nullptr, -1},           {24 * 9, true, 0, nullptr, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hours) + " hours after the claim");
        // The case before moved the clock, so each one starts again from the same moment.
        DeviceClock::SetFixed(*DateTime::FromParts(2026, 3, 1, 10, 0, 0));
        Start();
        // Index 1 is day 2; claimed 24 hours ago, it makes day 3 available without playing through
        // two claims.
        Prefs::SetInt("lastReward", 1);
        Prefs::SetString("lastRewardTime", "2026/02/28 10:00:00");   // day 2 claimed a day ago
        Steps(2);
        ASSERT_EQ(manager->availableReward, 2);
        ClaimAndCount();
        box->OK();
        Obj("Panel")->SetActive(true);
        Later(c.hours);
        EXPECT_EQ(manager->isRewardAvailable(), c.available);
        EXPECT_EQ(Shown("Panel/Claim"), c.available);
        // The day is compared only when a reward is available and the countdown only while
        // waiting, so the day in the waiting rows is not read.
        if (c.available) EXPECT_EQ(manager->availableReward, c.day);
        else EXPECT_EQ(Label("Panel/Countdown/Text"), c.countdown);
        EXPECT_EQ(Prefs::GetInt("lastReward"), c.lastReward);
    }
}

TEST_F(DailyRewardTest, TheBoxCountsUpInGrowingStepsAndEndsOnThePrize) {
    // Day 6's 2345 coins: 0, 500, 600 ... 1400, 1450 ... 1850, 1870 ... 2250, 2260 ... 2340, 2341 ... 2345.
    Prefs::SetInt("lastReward", 4);
    Prefs::SetString("lastRewardTime", "2026/02/28 10:00:00");
    Steps(2);
    ASSERT_EQ(manager->availableReward, 5);
    const std::vector<std::string> shown = ClaimAndCount();
    // 0 and 500, nine numbers to 1400, nine to 1850, twenty to 2250, nine to 2340 and five to 2345
    // make 54.
    ASSERT_EQ(shown.size(), 54u);
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(shown[1], "500");
    EXPECT_EQ(shown[2], "600");
    EXPECT_EQ(shown.back(), "2345");
    // The numbers where the step changes, from 100 to 50, 20, 10 and 1, and the last one before
    // the prize.
    for (const char* n : {"1400", "1450", "1850", "1870", "2250", "2260", "2340", "2341", "2344"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), n), shown.end()) << n;
    // Compared as numbers, since as text 500 would sort after 1400.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i]));
    EXPECT_EQ(RewardBox::NextCount(2344, 2345), 2345);
}

TEST_F(DailyRewardTest, ASecondTapBeforeTheButtonHidesClaimsNothingMore) {
    const int coins = Coins();
    manager->Claim();
    // No frame runs between the two calls, so the claim button has had no chance to hide.
    manager->Claim();
    for (int i = 0; i < 2000 && !Obj("Box/Ok")->activeSelf(); ++i) Steps(1);
    EXPECT_EQ(Coins(), coins + kPrize[0]);
    EXPECT_EQ(Prefs::GetInt("lastReward"), 0);
}

TEST_F(DailyRewardTest, ABoxClosedDuringItsCountUpStillPaysOnce) {
    const int coins = Coins();
    manager->Claim();
    Steps(3);
    // Makes sure the box is closed in the middle of its payment, not before or after it.
    ASSERT_TRUE(box->paying());
    Obj("Box")->SetActive(false);   // the menu left, the app sent to the background...
    // No frame has passed since the box was closed: closing it pays the prize at once.
    EXPECT_EQ(Coins(), coins + kPrize[0]);
    Obj("Box")->SetActive(true);
    // Time enough for a resumed count to pay again if the box had not marked the prize as paid.
    Steps(200);
    EXPECT_EQ(Coins(), coins + kPrize[0]);
    EXPECT_EQ(Prefs::GetInt("coins"), kPrize[0]);
}

TEST_F(DailyRewardTest, AGarbledClaimTimeIsReportedOnceAndDayOneIsOffered) {
    Prefs::SetInt("lastReward", 3);
    Prefs::SetString("lastRewardTime", "31/31/2026 25:61");
    LogCapture log;
    // Twenty frames with the bad text in place, yet the log may hold the message only once.
    Steps(20);
    EXPECT_EQ(log.Count("stored lastRewardTime \"31/31/2026 25:61\" is not a date"), 1);
    EXPECT_TRUE(manager->isRewardAvailable());
    // The stored index 3 would have led to day 5; without a readable time the streak counts as
    // broken.
    EXPECT_EQ(manager->availableReward, 0);
    EXPECT_TRUE(Shown("Panel/Claim"));
    ClaimAndCount();
    EXPECT_EQ(Prefs::GetString("lastRewardTime"), "2026/03/01 10:00:00") << "the claim writes a sound time again";
    EXPECT_EQ(Prefs::GetInt("lastReward"), 0);
}

} // namespace
