/*
 * Builds a small scene for each test, a wallet with a default of 500 coins plus a panel owner with
 * three hidden children, and calls the reward component on it directly, with no ad service
 * started. SetUp runs one frame before a test begins, because the component registers itself as
 * the instance on its first frame. Grants are judged by the change in the wallet, the
 * "hasFreeSpin" pref and the captured log, panels by their active state after stepped game time.
 */
#include "game/ads/RewardAdPanels.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"
#include "game/progress/CurrencyManager.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

namespace {

class RewardAdPanelsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartEngine({"prefs", "dispatcher"});
        Spawn(R"({"name":"Currency","components":[{"type":"CurrencyManager","_CoinDefaultValue":500}]})");
        GameObject* go = Spawn(R"({"name":"Panels","components":[{"type":"RewardAdPanels",
            "reward":"Reward","skipped":"Skipped","failed":"Failed"}],
            "children":[{"name":"Reward","active":false},{"name":"Skipped","active":false},{"name":"Failed","active":false}]})");
        panels = go->GetComponent<RewardAdPanels>();
        Run(0.02f);
    }
    GameObject& Panel(const char* name) { return panels->transform().Find(name)->gameObject(); }
    RewardAdPanels* panels = nullptr;
};

// The second component takes the instance over only once a frame has run, so code that spawns
// panels and reads the instance in the same frame still gets the older one.
TEST_F(RewardAdPanelsTest, InstanceIsSetAtTheFirstFrame) {
    Spawn(R"({"name":"Second","components":[{"type":"RewardAdPanels"}]})");
    EXPECT_EQ(RewardAdPanels::instance.Get(), panels) << "not at creation";
    Run(0.02f);
    EXPECT_NE(RewardAdPanels::instance.Get(), panels) << "the latest first frame wins";
}

// Every reward number and what it grants. This scene has no game manager, HUD or shop: the
// grants that need them say so (they are granted for real in RewardGrantsTest).
TEST_F(RewardAdPanelsTest, EachRewardNumberGrantsItsRewardAndNothingElse) {
    struct Case {
        int number;
        int coins;              // change of the wallet
        int freeSpin;           // "hasFreeSpin" afterwards
        const char* line;       // a log line the grant writes, or nullptr
    };
    const Case cases[] = {
        {0, 0, 0, "GivenReward"},
        {2, 1000, 0, nullptr},
        {3, 0, 0, "RewardAdPanels.DoubleReward: GameManager.Instance is not set"},
        {5, 1000, 0, nullptr},
        {7, 0, 0, "RewardAdPanels.ExtraHeal: UIManager.Instance is not set"},
        {9, 0, 0, "RewardAdPanels.UnlockWithAd: WeaponSelectionManager.Instance is not set"},
        {10, 0, 1, nullptr},
        {1, 0, 0, nullptr},
        {4, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
        {11, 0, 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("reward number " + std::to_string(c.number));
        // Cleared for each case, or the 1 left by reward 10 would show up in the cases listed
        // after it.
        Prefs::SetInt("hasFreeSpin", 0);
        // The wallet is shared by all cases and keeps growing, so only the difference is compared:
        // rewards 2 and 5 each add 1000 to whatever is there.
        int before = CurrencyManager::instance->GetCoins();
        LogCapture log;
        panels->CheckAndGiveReward(c.number);
        EXPECT_EQ(CurrencyManager::instance->GetCoins() - before, c.coins);
        EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), c.freeSpin);
        if (c.line) {
            // The capture is new for each case, so one line means this grant logged its own
            // message and nothing more.
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        }
    }
}

TEST_F(RewardAdPanelsTest, FreeCoinsWithoutAWalletSayWhy) {
    Destroy(&CurrencyManager::instance->gameObject());
    // Gives the destruction a frame to take effect before the grant looks for the wallet.
    Run(0.02f);
    LogCapture log;
    panels->CheckAndGiveReward(5);
    EXPECT_TRUE(log.Contains("RewardAdPanels.FreeCoinsAddGamePLay: CurrencyManager.instance is not set"));
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

// Traced times: Reward shows at 0 s and Skipped at 1.0 s. At 1.96 s Reward is still up, at 2.02 s
// it is gone while Skipped is 1.02 s old, and at 3.02 s Skipped has passed its own 2 s too.
TEST_F(RewardAdPanelsTest, EachPanelShowsForTwoSecondsOnItsOwnTimer) {
    panels->RewardSuccess();
    EXPECT_TRUE(Panel("Reward").activeSelf());
    Run(1.0f);
    panels->SkippedAd();
    Run(0.96f);
    EXPECT_TRUE(Panel("Reward").activeSelf());
    Run(0.06f);
    EXPECT_FALSE(Panel("Reward").activeSelf()) << "hidden 2 s after it showed";
    EXPECT_TRUE(Panel("Skipped").activeSelf()) << "the later panel keeps its own 2 s";
    Run(1.0f);
    EXPECT_FALSE(Panel("Skipped").activeSelf());
    EXPECT_FALSE(Panel("Failed").activeSelf());
}

TEST_F(RewardAdPanelsTest, PanelsWaitInGameTime) {
    panels->NoAdAvailable();
    Time::timeScale = 0;   // paused: the panel stays up
    Run(3.0f);
    EXPECT_TRUE(Panel("Failed").activeSelf());
    Time::timeScale = 1;
    // The 3 s spent paused count for nothing, so the full 2 s wait is still ahead; 2.04 s covers
    // it with a small margin.
    Run(2.04f);
    EXPECT_FALSE(Panel("Failed").activeSelf());
}

TEST_F(RewardAdPanelsTest, AMissingPanelIsNamed) {
    GameObject* go = Spawn(R"({"name":"Bare","components":[{"type":"RewardAdPanels"}]})");
    LogCapture log;
    // Called before the new object has had a frame, and with no panel fields set: the call must
    // log the owner's name and return.
    go->GetComponent<RewardAdPanels>()->RewardSuccess();
    EXPECT_TRUE(log.Contains("RewardAdPanels: the reward panel is not set on Bare"));
}

} // namespace
