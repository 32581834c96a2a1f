/*
 * Checks the loading screen from the call that shows it to the scene change that ends it.
 * LoadScene reveals the panel, each fixed step then moves the bar and label on by a constant
 * share, and the step that reaches 100 loads the target. Because the pace follows fixed steps, the
 * tests can count frames exactly, and a zero time scale holds the bar. Two loaders may run side by
 * side, and the last test follows the real splash scene into the menu.
 */
#include "game/menus/Loading.h"

#include "game/progress/CurrencyManager.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

class LoadingTest : public EngineFixture {
protected:
    void WriteScenes(float waitTime) {
        // "from" is build index 0 and "to" is index 1, the number passed to LoadScene.
        WriteFile("scenes/build.json", R"({"scenes":["from","to"]})");
        WriteFile("scenes/from.json", R"({"objects":[
            {"name":"Screen","active":false,"children":[
                {"name":"Bar","components":[{"type":"Image","fillAmount":0}]},
                {"name":"Label","components":[{"type":"Text"}]}]},
            {"name":"L","components":[{"type":"Loading","waitTime":)" + std::to_string(waitTime) + R"(,
                "Fill":"Screen/Bar","Percentage":"Screen/Label","LodindScreen":"Screen"}]}]})");
        WriteFile("scenes/to.json", R"({"objects":[{"name":"Arrived"}]})");
    }
};

TEST_F(LoadingTest, BarRunsAtAFixedPaceThenLoadsTheScene) {
    struct Case {
        float waitTime;
        int steps;
        const char* firstLabel;
    };
    // waitTime is not a length in seconds: each step adds 1 / waitTime percent, so a load takes
    // 100 * waitTime steps. At 0.5 that is 2 percent a step and 50 steps; at 2 it is 0.5 percent
    // and 200 steps.
    for (Case c : {Case{1, 100, "1 %"}, Case{0.5f, 50, "2 %"}, Case{2, 200, "0.5 %"}}) {
        SCOPED_TRACE("waitTime " + std::to_string(c.waitTime));
        WriteScenes(c.waitTime);
        StartEngine({"prefs"}, TempDir());
        ASSERT_TRUE(engine->LoadSceneNow("from"));
        auto* loading = FindObjectOfType<Loading>();
        EXPECT_FALSE(GameObject::Find("Screen")) << "hidden until a load starts";
        loading->LoadScene(1);
        auto* screen = GameObject::Find("Screen");
        ASSERT_TRUE(screen) << "the loading panel is shown at once";
        // Held as Refs because the scene change at the end destroys both objects. The panel is
        // active by now, so it can be found.
        Ref<Text> label = screen->transform().Find("Label")->gameObject().GetComponent<Text>();
        Ref<Image> bar = screen->transform().Find("Bar")->gameObject().GetComponent<Image>();
        Steps(1);   // one 0.02 s frame = one fixed step
        EXPECT_EQ(label->text, c.firstLabel);
        // One step has been taken, so this brings the count to steps - 1. For waitTime 1 that is
        // 99 steps, with the bar at 0.99.
        Steps(c.steps - 2);
        EXPECT_EQ(engine->activeScene().name, "from") << "one step before the end";
        EXPECT_NEAR(bar->fillAmount, (c.steps - 1.0f) / c.steps, 1e-4f);
        Steps(1);
        EXPECT_EQ(engine->activeScene().name, "to") << "loaded on the step that reaches 100";
        EXPECT_TRUE(GameObject::Find("Arrived"));
        // The next case rewrites the scene files and needs an engine that starts from them.
        engine.reset();
    }
}

// Records what a label showed at the end of each frame, into a list that outlives the scene.
struct LabelRecorder : Behaviour {
    // Static because the recorder itself is destroyed with the scene, and the last entry has to be
    // read after that.
    static std::vector<std::string> seen;
    Ref<Text> label;
    // Runs after the frame's fixed steps, so it sees the label those steps have just written.
    void LateUpdate() override {
        if (label) seen.push_back(label->text);
    }
    GS_FIELDS(LabelRecorder, label)
};
std::vector<std::string> LabelRecorder::seen;

TEST_F(LoadingTest, LabelReadsOneHundredPercentOnTheLastStep) {
    WriteScenes(1);
    StartEngine({"prefs"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow("from"));
    // The list is shared by the whole process, so entries from an earlier run would spoil the
    // count.
    LabelRecorder::seen.clear();
    FindObjectOfType<Loading>()->LoadScene(1);
    // Added after LoadScene has shown the panel, as Find would not return a label inside an
    // inactive one.
    GameObject::Create("Rec")->AddComponent<LabelRecorder>()->label = GameObject::Find("Screen/Label")->GetComponent<Text>();
    Steps(100);
    // A hundred entries for a hundred steps means the scene is replaced after LateUpdate in the
    // final frame, so the player does get to see "100 %".
    ASSERT_EQ(LabelRecorder::seen.size(), 100u) << "one entry per frame, the last one included";
    EXPECT_EQ(LabelRecorder::seen.back(), "100 %");
    EXPECT_EQ(LabelRecorder::seen[LabelRecorder::seen.size() - 2], "99 %");
    EXPECT_EQ(engine->activeScene().name, "to");
}

TEST_F(LoadingTest, TwoLoadsRaceAndTheFirstToReachTheEndWins) {
    WriteScenes(1);
    // Replaces the list written by WriteScenes with one that has a third scene, at index 2.
    WriteFile("scenes/build.json", R"({"scenes":["from","to","other"]})");
    WriteFile("scenes/other.json", R"({"objects":[{"name":"Other"}]})");
    struct Case {
        float slowWait, fastWait;
        const char* want;
    };
    // Same pace: the one started first asks first in the step both reach 100.
    for (Case c : {Case{1, 0.5f, "other"}, Case{1, 1, "to"}}) {
        StartEngine({"prefs"}, TempDir());
        ASSERT_TRUE(engine->LoadSceneNow("from"));
        auto* first = FindObjectOfType<Loading>();
        // This loader has no panel, bar or label assigned; it only has to count and load.
        auto* second = GameObject::Create("Second")->AddComponent<Loading>();
        first->waitTime = c.slowWait;
        second->waitTime = c.fastWait;
        first->LoadScene(1);
        second->LoadScene(2);
        // One step more than the slower loader needs, so a second load request that replaced the
        // first would have had time to show.
        Steps(101);
        EXPECT_EQ(engine->activeScene().name, c.want);
        engine.reset();
    }
}

TEST_F(LoadingTest, PausedTimeHoldsTheBar) {
    WriteScenes(1);
    StartEngine({"prefs"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow("from"));
    FindObjectOfType<Loading>()->LoadScene(1);
    Ref<Text> label = GameObject::Find("Screen/Label")->GetComponent<Text>();
    Steps(10);
    Time::timeScale = 0;
    // Three times the steps a whole load needs, yet the label stays at "10 %" because no fixed
    // steps run while the time scale is 0.
    Steps(300);
    EXPECT_EQ(label->text, "10 %");
    EXPECT_EQ(engine->activeScene().name, "from");
}

// The real splash scene runs into the menu through its loading screen; the menu's currency
// manager then grants the first-run wallet.
TEST_F(LoadingTest, SplashOpensTheMenuAndTheMenuGrantsTheWallet) {
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow(0));
    EXPECT_EQ(engine->activeScene().name, "splash");
    // Sixty steps leave ten spare after the load, in which the menu scene can start up.
    Steps(60, 1.0f / 50);   // waitTime 0.5: 50 fixed steps
    EXPECT_EQ(engine->activeScene().buildIndex, 1);
    ASSERT_TRUE(CurrencyManager::instance);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 500);
    // Gives the menu two more frames to write the balance into the top bar.
    Steps(2);
    auto* coins = GameObject::Find("Canvas/TopBar/Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<Text>()->text, "500");
}

} // namespace
