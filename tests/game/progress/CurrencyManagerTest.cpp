/*
 * Drives the coin and gem wallet through a real engine and checks what lands in the stored
 * preferences. A manager is built from JSON, makes its first-run grant while loading, and is then
 * used through its add, subtract and get calls. Accepted changes raise static events carrying the
 * preference key, which the fixture records and the label tests rely on. Because the grant changes
 * stored balances, the point at which a test writes a balance, before or after the manager loads,
 * decides what it measures.
 */
#include "game/progress/CurrencyManager.h"

#include <climits>

#include "game/progress/CurrencyUi.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

class CurrencyManagerTest : public EngineFixture {
protected:
    // A manager built from data, so its settings are in place when Awake runs.
    CurrencyManager* LoadManager(int coins = 500, int gems = 20) {
        auto prefab = std::make_shared<Prefab>();
        prefab->assetPath = "test/currency.json";
        // The two amounts are spliced in as bare numbers, so the JSON carries integers; Awake
        // already sees them, and the first-run grant uses them.
        prefab->root = Json::parse(R"({"name":"CurrencyManager","components":[{"type":"CurrencyManager",
            "_CoinDefaultValue":)" + std::to_string(coins) + R"(,"_GemsDefaultValue":)" + std::to_string(gems) + "}]}");
        GameObject* go = Instantiate(*prefab);
        // Null when the prefab could not be instantiated or carries no manager, so a test that
        // doubts the load has to check it.
        return go ? go->GetComponent<CurrencyManager>() : nullptr;
    }
    // The key passed with each event, in the order raised; the size tells how many changes were
    // announced.
    std::vector<std::string> coinEvents, gemEvents;
    int coinToken = 0, gemToken = 0;
    // Call it after the manager is loaded, so that nothing from the grant can enter the lists. The
    // lambdas hold this fixture, hence the tokens kept for removal.
    void Listen() {
        coinToken = CurrencyManager::coinsChangedEvent.AddListener([this](std::string k) { coinEvents.push_back(k); });
        gemToken = CurrencyManager::gemsChangedEvent.AddListener([this](std::string k) { gemEvents.push_back(k); });
    }
    // The events are static and outlive the engine and the fixture. A listener left behind would
    // write into the vectors of a destroyed test object when a later test changes the balance.
    void TearDown() override {
        CurrencyManager::coinsChangedEvent.RemoveListener(coinToken);
        CurrencyManager::gemsChangedEvent.RemoveListener(gemToken);
        EngineFixture::TearDown();
    }
};

TEST_F(CurrencyManagerTest, FirstLaunchGrantsTheStartingWalletOnce) {
    // Both launches share this folder; it is set before the first start so that the store is
    // written there and found again.
    dataDir = TempDir();
    StartEngine();
    auto* m = LoadManager(500, 20);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Prefs::GetInt("Coins"), 500);
    EXPECT_EQ(Prefs::GetInt("Crystals"), 20);
    EXPECT_EQ(Prefs::GetInt("firstTimeUpdate"), 1);
    m->SubtractCoins(120);
    engine.reset();   // a normal quit

    StartEngine();    // the second launch, same save folder
    m = LoadManager(500, 20);
    // 500 - 120 = 380. If the first-run flag were lost between launches, the coins would be
    // granted again and give 880.
    EXPECT_EQ(m->GetCoins(), 380) << "a second launch adds nothing and keeps what was spent";
    EXPECT_EQ(m->GetGems(), 20);
}

TEST_F(CurrencyManagerTest, FirstRunAddsToStoredCoinsButReplacesGems) {
    StartEngine();
    // Written after the engine starts but before the manager loads, because the grant happens
    // during the load: 70 + 500 = 570 coins, while the 999 gems give way to 20.
    Prefs::SetInt("Coins", 70);
    Prefs::SetInt("Crystals", 999);
    auto* m = LoadManager(500, 20);
    EXPECT_EQ(m->GetCoins(), 570);
    EXPECT_EQ(m->GetGems(), 20);
}

TEST_F(CurrencyManagerTest, SubtractionBelowZeroIsRefusedWithoutEvent) {
    struct Case {
        int balance, amount, expected;
        bool refused;
    };
    // The boundary is the second case: spending exactly the whole balance is allowed and leaves 0.
    // A balance of 60 against 100, or 0 against 1, stays as it was.
    for (Case c : {Case{60, 100, 60, true}, Case{100, 100, 0, false}, Case{250, 100, 150, false}, Case{0, 1, 0, true}}) {
        StartEngine();
        auto* m = LoadManager(500, 20);
        // Set after the load; set earlier, the grant would add 500 and turn the first case's 60
        // into 560.
        Prefs::SetInt("Coins", c.balance);
        Listen();
        LogCapture log;
        m->SubtractCoins(c.amount);
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
        EXPECT_EQ(m->GetCoins(), c.expected);
        EXPECT_EQ(log.Contains("'dont have enough coins"), c.refused);
        EXPECT_EQ(coinEvents.size(), c.refused ? 0u : 1u);
        if (!c.refused) {
            EXPECT_EQ(coinEvents[0], "Coins");
        }
        EXPECT_TRUE(gemEvents.empty());
        // The next round's Listen overwrites the tokens, so this round's listeners must go now.
        // Otherwise an accepted subtraction would be recorded twice and the expected count of 1
        // would fail.
        CurrencyManager::coinsChangedEvent.RemoveListener(coinToken);
        CurrencyManager::gemsChangedEvent.RemoveListener(gemToken);
        coinEvents.clear();
        engine.reset();
    }
}

TEST_F(CurrencyManagerTest, GemsRaiseTheGemEventWithTheirKey) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    Listen();
    m->AddGems(5);
    // 20 + 5 - 25 = 0, again exactly the whole balance, so it is accepted and raises the second
    // event.
    m->SubtractGems(25);
    EXPECT_EQ(m->GetGems(), 0);
    EXPECT_EQ(gemEvents, (std::vector<std::string>{"Crystals", "Crystals"}));
    EXPECT_TRUE(coinEvents.empty());
    LogCapture log;
    m->SubtractGems(1);
    EXPECT_TRUE(log.Contains("'dont have enough coins")) << "the same refusal line for gems";
}

TEST_F(CurrencyManagerTest, ReadsOfAnAbsentBalanceUseTheDefault) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    Prefs::SetInt("firstTimeUpdate", 1);
    // A manager whose keys were never written (another key text) reads its defaults.
    m->_coinsPref = "OtherCoins";
    // Changing the key text on the live manager points it at entries the grant never wrote.
    m->_gemsPref = "OtherGems";
    EXPECT_EQ(m->GetCoins(), 500);
    EXPECT_EQ(m->GetGems(), 20);
    m->AddCoins(1);
    // The addition starts from the default, not from zero: 500 + 1 = 501, stored under the new
    // key.
    EXPECT_EQ(Prefs::GetInt("OtherCoins"), 501);
}

TEST_F(CurrencyManagerTest, BalanceSaturatesInsteadOfWrapping) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    // Only 10 below the limit, so adding 100 would pass it by 90; a plain int addition would
    // overflow there, which is undefined in C++.
    Prefs::SetInt("Coins", INT_MAX - 10);
    m->AddCoins(100);
    EXPECT_EQ(m->GetCoins(), INT_MAX);
    m->AddCoins(INT_MAX);
    EXPECT_EQ(m->GetCoins(), INT_MAX);
}

TEST_F(CurrencyManagerTest, OneManagerPerRunLaterCopiesDestroyThemselves) {
    WriteFile("scenes/build.json", R"({"scenes":["a","b"]})");
    WriteFile("scenes/a.json", R"({"objects":[{"name":"CM","components":[{"type":"CurrencyManager","_CoinDefaultValue":10}]}]})");
    // The different default makes a second grant visible: coins are added on a first run, so this
    // copy would raise the 10 to 109.
    WriteFile("scenes/b.json", R"({"objects":[{"name":"CM","components":[{"type":"CurrencyManager","_CoinDefaultValue":99}]}]})");
    StartEngine({"prefs"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow(0));
    // A Ref reads as empty once its object is destroyed, which lets the test see whether the first
    // manager survived the scene change.
    Ref<CurrencyManager> first = CurrencyManager::instance;
    ASSERT_TRUE(first);
    engine->RequestSceneLoad(1);
    // The load is only requested above; the steps let it happen and let the second copy remove
    // itself.
    Steps(2);
    EXPECT_TRUE(first) << "kept across the scene load";
    EXPECT_EQ(CurrencyManager::instance.Get(), first.Get());
    EXPECT_EQ(FindObjectsOfType<CurrencyManager>().size(), 1u) << "the menu's copy destroyed itself";
    EXPECT_EQ(Prefs::GetInt("Coins"), 10) << "no second grant";
}

// --- CurrencyUi ---------------------------------------------------------------------------

class CurrencyUiTest : public CurrencyManagerTest {
protected:
    Text* coins = nullptr;
    Text* gems = nullptr;
    CurrencyUi* ui = nullptr;
    // The labels are assigned after the component is added, which works because the component does
    // not fill them before its first frame. Without gems, both the local pointer and the
    // component's reference stay empty.
    void MakeUi(bool withGems = true) {
        auto* go = GameObject::Create("Bar");
        coins = GameObject::Create("Coins", &go->transform())->AddComponent<Text>();
        if (withGems) gems = GameObject::Create("Gems", &go->transform())->AddComponent<Text>();
        ui = go->AddComponent<CurrencyUi>();
        ui->_coinsText = coins;
        if (withGems) ui->_gemsText = gems;
    }
};

TEST_F(CurrencyUiTest, FirstFrameShowsBalancesAndEventsKeepThemCurrent) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    MakeUi();
    EXPECT_EQ(coins->text, "") << "nothing before its first frame";
    Steps(1);
    EXPECT_EQ(coins->text, "500");
    EXPECT_EQ(gems->text, "20");
    m->AddCoins(25);
    // No step in between: the event updates the label inside the AddCoins call.
    EXPECT_EQ(coins->text, "525");
    m->AddGems(3);
    EXPECT_EQ(gems->text, "23");
}

TEST_F(CurrencyUiTest, ADisabledLabelIsNotRefreshedByBeingEnabledAgain) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    MakeUi();
    Steps(1);
    ui->SetEnabled(false);
    m->AddCoins(100);
    ui->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(coins->text, "500") << "missed the change while disabled; only the next change refreshes it";
    m->AddCoins(1);
    // 500 + 100 + 1: the label shows the whole stored balance, so one later change also makes up
    // for the one missed while disabled.
    EXPECT_EQ(coins->text, "601");
}

TEST_F(CurrencyUiTest, MissingLabelIsSkipped) {
    StartEngine();
    auto* m = LoadManager(500, 20);
    MakeUi(/*withGems=*/false);
    Steps(1);
    m->AddGems(7);   // no gem label: nothing happens, nothing breaks
    EXPECT_EQ(coins->text, "500");
    EXPECT_FALSE(ui->_gemsText);
}

} // namespace
