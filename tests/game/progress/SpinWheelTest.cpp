// The prize wheel: the weighted draw over many seeded spins, the turn and where it lands, paid
// and free spins, the free-spin timer on a clock the test moves, and what each prize pays.
#include "game/progress/SpinManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/DeviceClock.h"
#include "game/ads/RewardAdPanels.h"
#include "game/progress/CurrencyManager.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

// Runs the wheel on prize files written to a temporary folder and a panel built from JSON, with
// frames of 0.02 seconds.
class SpinWheelTest : public EngineFixture {
protected:
    void SetUp() override {
        DeviceClock::SetFixed(*DateTime::FromParts(2026, 3, 1, 10, 0, 0));
        // Four prizes with weights 100, 100, 200 and 0.
        WriteFile("prizes/coins.json", R"({"_name":"250 Coins","_sp":"builtin:coin","priority":100,
            "_rewards":[{"prefsValue":"Coins","value":250}]})");
        WriteFile("prizes/kits.json", R"({"_name":"Medkit","_sp":"builtin:heart","priority":100,
            "_rewards":[{"prefsValue":"HealthKit","value":1}]})");
        WriteFile("prizes/gems.json", R"({"_name":"15 Gems","_sp":"builtin:gem","priority":200,
            "_rewards":[{"prefsValue":"Crystals","value":15}]})");
        // With a weight of 0 it takes up a segment of the wheel but has no entry in the draw's
        // table.
        WriteFile("prizes/never.json", R"({"_name":"Jackpot","_sp":"builtin:star","priority":0,
            "_rewards":[{"prefsValue":"Coins","value":100000}]})");
        // Not on the default wheel. Two of its rewards go to the same key, which shows how
        // addValue changes the result.
        WriteFile("prizes/combo.json", R"({"_name":"Combo","priority":100,"_rewards":[
            {"prefsValue":"Tickets","value":5},{"prefsValue":"Tickets","value":2,"addValue":false},
            {"prefsValue":"Coins","value":10,"addValue":false}]})");
        NewInstall();
    }
    // A fresh install: a store of its own on disk, then its first launch.
    void NewInstall() {
        // A new folder for each install means no stored keys. Start keeps dataDir as it is, so
        // calling Start alone is a relaunch over the same store.
        dataDir = TempDir() + "/store" + std::to_string(++installs);
        Start();
    }
    void TearDown() override {
        DeviceClock::UseSystem();
        // Settings are static like the clock, and the space bar test leaves its developer setting
        // on.
        Settings::ResetAll();
        EngineFixture::TearDown();
    }
    // The prizes are quoted paths separated by commas, pasted as they are into the wheel's JSON
    // array. The hours become the manager's TimeToOpen.
    void Start(const std::string& prizes = R"("prizes/coins.json","prizes/kits.json","prizes/gems.json","prizes/never.json")",
               float hoursBetweenFreeSpins = 1) {
        engine.reset();
        StartEngine({"prefs"}, TempDir());
        ASSERT_TRUE(Instantiate(Prefab{"tests/wallet.json", Json::parse(R"({"name":"Wallet","components":[
            {"type":"CurrencyManager","_CoinDefaultValue":500,"_GemsDefaultValue":20}]})")}));
        // Paths start at the Spin root, and the single dot is the root itself. Warn and Prize
        // start inactive so that a test can tell when they open.
        GameObject* root = Instantiate(Prefab{"tests/spin.json", Json::parse(R"({"name":"Spin","components":[
            {"type":"SpinManager","FreeSpinBtn":"Free","SpinBtn":"Paid","timeText":"Time","TimeToOpen":)" +
                std::to_string(hoursBetweenFreeSpins) + R"(,"_spinPanel":".","_spinWheel":"Wheel","backBtn":"Back"}],
            "children":[{"name":"Free"},{"name":"Paid"},{"name":"Back"},{"name":"Time","components":[{"type":"Text"}]},
              {"name":"Warn","active":false},
              {"name":"Prize","active":false,"children":[{"name":"Picture","components":[{"type":"Image"}]},
                                                         {"name":"Name","components":[{"type":"Text"}]}]},
              {"name":"Wheel","components":[{"type":"SpinWheel","prize":[)" + prizes + R"(],
                 "animationCurves":[{"name":"ease out","keys":[[0,0],[0.6,0.9],[1,1]]},
                                    {"name":"late brake","keys":[[0,0],[0.3,0.2],[0.8,0.97],[1,1]]}],
                 "_rewardTexts":["Wheel/T0","Wheel/T1"],"rewardPanel":"Prize","rewardPanelsprite":"Prize/Picture",
                 "rewardPaneltext":"Prize/Name","backbtn":"Back","coinWarnPanel":"Warn"}],
               "children":[{"name":"T0","components":[{"type":"Text"}]},{"name":"T1","components":[{"type":"Text"}]}]}]})")});
        ASSERT_TRUE(root);
        spin = &root->transform();
        manager = root->GetComponent<SpinManager>();
        wheel = Obj("Wheel")->GetComponent<SpinWheel>();
        Steps(2);
    }
    GameObject* Obj(const std::string& path) { return &spin->Find(path)->gameObject(); }
    // Looks at the object's own switch only, whatever its parents do.
    bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }
    std::string Label(const std::string& path) { return Obj(path)->GetComponent<Text>()->text; }
    // Steps until the wheel stops; returns the frames it turned.
    int UntilStopped() {
        // Returns 0 at once if the wheel is not turning, so it may follow a refused spin. The
        // longest turn, under 13.5 seconds, needs fewer than 675 frames, well below the cap.
        int frames = 0;
        for (; frames < 5000 && wheel->spinning; ++frames) Steps(1);
        EXPECT_FALSE(wheel->spinning);
        return frames;
    }
    int Coins() { return Prefs::GetInt("Coins"); }

    Transform* spin = nullptr;
    SpinManager* manager = nullptr;
    SpinWheel* wheel = nullptr;
    int installs = 0;
};

// 20000 seeded draws of the four prizes: each lands within five standard deviations of its
// weight's share (a fault in the table, such as a prize one entry short of its weight or a
// skipped prize, is further off than that), and a weight of 0 is never drawn.
TEST_F(SpinWheelTest, DrawsFollowTheWeights) {
    // One entry per unit of weight: 100 + 100 + 200 + 0.
    ASSERT_EQ(wheel->_probabilityList.size(), 400u);
    // A fixed seed makes the same draws on each run, so the statistical check cannot fail by
    // chance now and then.
    Random::InitState(20260301);
    const int n = 20000;
    int count[4] = {};
    {
        LogCapture quiet;
        for (int i = 0; i < n; ++i) ++count[wheel->GetRewardNumber()];
    }
    const double share[4] = {0.25, 0.25, 0.5, 0};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE("prize " + std::to_string(p));
        // For a share of 0.25 sigma is about 0.0031, so the count may lie some 306 draws either
        // side of 5000. A share of 0 gives a sigma of 0, leaving only the 1e-9.
        const double sigma = std::sqrt(share[p] * (1 - share[p]) / n);
        EXPECT_NEAR(static_cast<double>(count[p]) / n, share[p], 5 * sigma + 1e-9);
    }
    EXPECT_EQ(count[3], 0);
}

TEST_F(SpinWheelTest, TheWheelLandsOnTheDrawnSegmentAfterItsTurns) {
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 90);
    EXPECT_EQ(Label("Wheel/T0"), "250 Coins");
    EXPECT_EQ(Label("Wheel/T1"), "Medkit");
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        ASSERT_TRUE(wheel->Spin(0));
        EXPECT_GE(wheel->randomTime, 3);
        EXPECT_LT(wheel->randomTime, 9);
        // The turn lasts half as long again as randomTime, so between 4.5 and 13.5 seconds.
        const float turn = wheel->randomTime * 1.5f;
        const int frames = UntilStopped();
        // The tolerance is two and a half frames, as the wheel can only stop on a whole frame.
        EXPECT_NEAR(frames * 0.02f, turn, 0.05f) << "randomTime x 1.5 seconds";
        // Brings the angle into 0 to 360 even if it is read back negative. The wheel rests at 90
        // degrees times the item's index, so item 2 lies at 180.
        float z = std::fmod(wheel->transform().localEulerAngles().z + 360.0f, 360.0f);
        EXPECT_NEAR(z, std::fmod(90.0f * wheel->itemNumber, 360.0f), 0.01f);
        EXPECT_TRUE(Shown("Prize"));
        // Hidden again so that the next seed has to open it anew.
        Obj("Prize")->SetActive(false);
    }
    // Seven prizes leave 51 whole degrees a segment.
    Start(R"("prizes/coins.json","prizes/kits.json","prizes/gems.json","prizes/coins.json","prizes/kits.json",
            "prizes/gems.json","prizes/coins.json")");
    // 360 / 7 is about 51.43, and the fraction is dropped.
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 51);
}

TEST_F(SpinWheelTest, TheTurnNeverRocksBackwards) {
    Random::InitState(7);
    ASSERT_TRUE(wheel->Spin(0));
    float last = wheel->transform().localEulerAngles().z, total = 0;
    while (wheel->spinning) {
        Steps(1);
        float z = wheel->transform().localEulerAngles().z;
        float d = z - last;
        // From 350 to 10 the difference is -340, which becomes a forward step of 20. A small step
        // backwards stays negative and fails the check below.
        if (d < -180) d += 360;   // the angle read back wraps at 360
        EXPECT_GE(d, -0.01f);
        EXPECT_LT(d, 180) << "the shorter way round is the way it went";
        total += d;
        last = z;
    }
    // Adds up the steps, since the angle itself does not tell one full turn from three. One degree
    // is left for rounding.
    EXPECT_GT(total, 3 * 360 - 1) << "at least three full turns";
}

// A paid spin with the wallet short of its price is refused: the warning shows, nothing is
// drawn, paid or won, and the back button comes back.
TEST_F(SpinWheelTest, APaidSpinNeedsTheCoinsFirst) {
    struct Case {
        int coins;
        bool spins;
    };
    // The price is 100: 99 is one coin short, and 100 is just enough and leaves the wallet at 0.
    for (Case c : {Case{60, false}, Case{99, false}, Case{100, true}, Case{500, true}}) {
        SCOPED_TRACE(c.coins);
        NewInstall();
        // With gems as the only prize, a win shows in Crystals and the coins change by the price
        // alone.
        Start(R"("prizes/gems.json")");
        Prefs::SetInt("Coins", c.coins);
        const int gems = Prefs::GetInt("Crystals");
        manager->UsePaidSpin();
        EXPECT_EQ(wheel->spinning, c.spins);
        EXPECT_EQ(Shown("Warn"), !c.spins);
        EXPECT_EQ(Coins(), c.spins ? c.coins - 100 : c.coins);
        EXPECT_EQ(Shown("Back"), !c.spins) << "hidden while the wheel turns";
        // Returns at once for the refused spins, whose checks below then show that nothing was
        // won.
        UntilStopped();
        EXPECT_EQ(Prefs::GetInt("Crystals"), gems + (c.spins ? 15 : 0));
        EXPECT_EQ(Shown("Prize"), c.spins);
        EXPECT_TRUE(Shown("Back"));
    }
}

TEST_F(SpinWheelTest, TheFirstSpinIsFreeAndTheNextWaitsForTheTimer) {
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 1) << "created at the first frame";
    // The time is stored as ticks at the first launch, before any spin has been used.
    EXPECT_EQ(Prefs::GetString("lastFreeSpinUsed"), DateTime::Now().TicksText());
    EXPECT_TRUE(Shown("Free"));
    EXPECT_FALSE(Shown("Paid"));
    const int coins = Coins();
    manager->UseFreeSpin();
    EXPECT_TRUE(wheel->spinning);
    // The free spin is used up when the wheel starts, not when it stops.
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 0);
    EXPECT_FALSE(Shown("Free"));
    EXPECT_TRUE(Shown("Paid"));
    manager->UseFreeSpin();   // a second tap while it turns
    UntilStopped();
    // The draw is not seeded and may land on the coins, so the wallet may have grown but must not
    // have shrunk.
    EXPECT_GE(Coins(), coins) << "a free spin takes no coins";
    DeviceClock::Advance(TimeSpan::FromMinutes(10));
    Steps(2);
    // Ten minutes of the one-hour wait are over.
    EXPECT_EQ(Label("Time"), "0h 50m 00s");
    EXPECT_FALSE(Shown("Free"));
    DeviceClock::Advance(TimeSpan::FromMinutes(-30));   // the clock set back: still waiting, never free at once
    Steps(2);
    EXPECT_FALSE(Shown("Free"));
    // The clock is now only 10 - 30 + 61 = 41 minutes past the spin, yet the free spin is due: the
    // wait began afresh when the clock was set back, 61 minutes ago.
    DeviceClock::Advance(TimeSpan::FromMinutes(61));
    Steps(2);
    EXPECT_TRUE(Shown("Free"));
    EXPECT_FALSE(Shown("Paid"));
    // The label's text when a spin is ready, in another form than the countdown's own zero, 0h 00m
    // 00s.
    EXPECT_EQ(Label("Time"), "00:00:00");
}

TEST_F(SpinWheelTest, AWatchedAdGrantsAFreeSpinAtOnce) {
    manager->UseFreeSpin();
    UntilStopped();
    Steps(2);
    // The free spin must be gone first, or the checks below would prove nothing about the ad.
    ASSERT_FALSE(Shown("Free"));
    GameObject* panels = GameObject::Create("Panels");
    panels->AddComponent<RewardAdPanels>()->CheckAndGiveReward(10);
    Steps(2);
    // The clock has not moved since the spin, so the grant does not depend on the timer.
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 1);
    EXPECT_TRUE(Shown("Free"));
}

TEST_F(SpinWheelTest, ACountdownReadsHoursMinutesAndSeconds) {
    // 2 x 3600 + 3 x 60 + 4 = 7384. Minutes and seconds are padded to two digits, hours are not.
    EXPECT_EQ(SpinManager::CountdownText(7384), "2h 03m 04s");
    EXPECT_EQ(SpinManager::CountdownText(3 * 3600), "3h 00m 00s");
    // Part seconds are cut off, not rounded up to a minute, and a negative rest below counts as
    // zero.
    EXPECT_EQ(SpinManager::CountdownText(59.9f), "0h 00m 59s");
    EXPECT_EQ(SpinManager::CountdownText(-4), "0h 00m 00s");
}

// Each prize pays into its key: coins through the wallet (with its event), other keys directly,
// added to what is stored (with the key's own default) or, without addValue, written over it.
TEST_F(SpinWheelTest, EachPrizePaysIntoItsKey) {
    struct Case {
        const char* prize;
        const char* key;
        int before;        // -1: absent
        int after;
        bool coinEvent;
    };
    const Case cases[] = {
        {"prizes/coins.json", "Coins", 500, 750, true},
        {"prizes/kits.json", "HealthKit", -1, 4, false},   // three kits by default, one more
        {"prizes/kits.json", "HealthKit", 1, 2, false},
        {"prizes/gems.json", "Crystals", 20, 35, false},
        {"prizes/combo.json", "Tickets", 40, 42, true},    // 40 + 5, then written over with the base 40 + 2
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.prize) + " into " + c.key);
        // A store of its own for each case, so that a key marked -1 is really absent and the prize
        // builds on its default.
        NewInstall();
        // A wheel with a single prize makes the draw certain.
        Start(std::string("\"") + c.prize + "\"");
        if (c.before >= 0) Prefs::SetInt(c.key, c.before);
        int events = 0;
        int token = CurrencyManager::coinsChangedEvent.AddListener([&](std::string) { ++events; });
        // Spin(0) takes nothing from the wallet: 500 coins become 750 by the prize alone.
        ASSERT_TRUE(wheel->Spin(0));
        UntilStopped();
        // The event is static and the listener holds a reference to the local counter, so it must
        // be removed before this pass ends.
        CurrencyManager::coinsChangedEvent.RemoveListener(token);
        EXPECT_EQ(Prefs::GetInt(c.key), c.after);
        EXPECT_EQ(events > 0, c.coinEvent);
        EXPECT_EQ(Label("Prize/Name"), wheel->prize[0]->_name);
    }
}

TEST_F(SpinWheelTest, AGarbledFreeSpinTimeIsReportedAndTheTimerStartsAgain) {
    // Without a free spin in hand the timer has to be read, which brings the garbled text into
    // play.
    Prefs::SetInt("hasFreeSpin", 0);
    Prefs::SetString("lastFreeSpinUsed", "not-a-number");
    // Opened before the relaunch, because the report comes during Start.
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("stored lastFreeSpinUsed \"not-a-number\" is not a tick count"));
    EXPECT_EQ(Prefs::GetString("lastFreeSpinUsed"), DateTime::Now().TicksText());
    EXPECT_FALSE(Shown("Free"));
    // The full hour again, counted from the present time that has replaced the bad text.
    EXPECT_EQ(Label("Time"), "1h 00m 00s");
}

TEST_F(SpinWheelTest, TheSpaceBarSpinsOnlyWithTheDevelopersSetting) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer setting on" : "a player's game");
        // Relaunches over the same store. The first pass does not spin, so the free spin is still
        // there for the second.
        Start();
        std::string error;
        ASSERT_TRUE(Settings::Set("spinwheel.spaceBarFreeSpin", developer ? "on" : "off", error)) << error;
        InputState::SetButton(InputState::Source::Key, "space", true);
        Steps(2);
        // Released after two frames, so the key is not still down when the next pass starts.
        InputState::SetButton(InputState::Source::Key, "space", false);
        EXPECT_EQ(wheel->spinning, developer);
        UntilStopped();
    }
}

} // namespace
