// The level manager's sequencing: waves by spawn and kill amounts, objectives in order, the
// destination's progress and arrival, the HUD's kill line, and the win at the last kill.
#include "game/level/LvLManager.h"

#include "game/level/LevelFixture.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

namespace {

// These tests drive the level manager through levels built from short JSON strings, then read back
// its counters, the spawner's live list and the HUD. StartLevel builds the scene, OpenObjective
// starts the current objective and Run passes game time so that enemies can appear; kills and
// arrivals then move the manager from wave to wave and objective to objective. That order matters:
// a wave is not called until its objective is open, and a kill needs an enemy that has already
// spawned. Arrivals are raised through the manager's own event, so most of the logic is checked
// without walking the player anywhere.
class LvLManagerTest : public LevelFixture {};

TEST_F(LvLManagerTest, ThePlayerStartsAtTheSpawnPointFacingItsWay) {
    // No frame is run by the test after this, so the player has to be in place by the time
    // StartLevel returns.
    StartLevel(OneLevel("[" + KillObjective(1, 1) + "]"), kLinearWaves);
    Transform& player = Child("Player");
    EXPECT_NEAR(Math::Distance(player.position(), Child("PlayerStart").position()), 0, 1e-5f);
    // The dot product of two unit vectors is 1 only when they point the same way, so this compares
    // facing without comparing quaternions, where q and -q are the same rotation.
    EXPECT_NEAR(glm::dot(player.forward(), Child("PlayerStart").forward()), 1, 1e-5f);
}

TEST_F(LvLManagerTest, ThreeSpawnedFiveToKillReplacesTheFirstTwoKillsAndEndsAtTheFifth) {
    // Three enemies are out at first and five must die, so only 5 - 3 = 2 kills bring a
    // replacement. The live count after each kill therefore runs 3, 3, 2, 1 and ends with the
    // fifth.
    StartLevel(OneLevel("[" + KillObjective(3, 5) + "]"), kLinearWaves);
    OpenObjective();
    EXPECT_TRUE(lvl->Called);
    EXPECT_TRUE(Obj("HUD/KillText").activeSelf());
    EXPECT_EQ(KillLine(), "You Killed 0/5 Small Zombies");
    Run(0.45f);
    EXPECT_EQ(Alive(), 0) << "the first enemy comes SpawnWait after the call";
    Run(1.1f);
    EXPECT_EQ(Alive(), 3);
    // By now 1.55 s have passed and all three are out; two more seconds would expose a spawner
    // that kept going without a kill.
    Run(2);
    EXPECT_EQ(Alive(), 3) << "no more than SpawnAmount at the start";

    Kill();
    EXPECT_EQ(Alive(), 3) << "the first kill is replaced at once";
    EXPECT_EQ(KillLine(), "You Killed 1/5 Small Zombies");
    Kill();
    EXPECT_EQ(Alive(), 3) << "and the second";
    Kill();
    EXPECT_EQ(Alive(), 2) << "the third is not: five are created in all";
    Kill();
    EXPECT_EQ(Alive(), 1);
    EXPECT_FALSE(ChaptersScripts::Instance->WinBool);
    Kill();
    // The last kill of the last wave of the last objective wins the level in the same frame.
    EXPECT_FALSE(lvl->Called);
    // The kill counter is cleared as the wave ends, while WaveNum is left at 1, one past the only
    // wave's index 0, because no further objective starts to set it back.
    EXPECT_EQ(lvl->_KillCounter, 0);
    EXPECT_EQ(lvl->WaveNum, 1);
    EXPECT_FALSE(Obj("HUD/KillText").activeSelf());
    EXPECT_TRUE(ChaptersScripts::Instance->WinBool);
}

TEST_F(LvLManagerTest, FiveSpawnedThreeToKillEndsEarlyAndTheSurvivorsCountInTheNextWave) {
    // The text starts with a comma because it continues the objective's wave list after the first
    // wave. One enemy at the start and three kills to make leave room for two replacements.
    const std::string second = R"(, { "EnemyData": { "KillType": "BigZombies" },
                                     "SpawnData": { "SpawnAmount": 1, "KillAmount": 3, "SpawnHeight": 0 } })";
    StartLevel(OneLevel("[" + KillObjective(5, 3, second) + "]"), kLinearWaves);
    OpenObjective();
    Run(3);
    ASSERT_EQ(Alive(), 5);
    // The enemies are noted before the wave ends, since the spawner's list is emptied at that
    // moment and the two survivors could no longer be found through it.
    std::vector<GameObject*> first;
    for (auto& e : spawner->ActiveEnemies) first.push_back(e.Get());
    // Raising the event by hand chooses exactly who dies: entries 0 to 2 finish the wave, while 3
    // and 4 outlive it.
    for (int i = 0; i < 3; ++i) Enemy::OnKillEnemy.Invoke(first[i]);
    EXPECT_EQ(lvl->WaveNum, 1) << "the wave ends at its third kill";
    EXPECT_TRUE(lvl->Called) << "the next wave is called at once";
    EXPECT_EQ(KillLine(), "You Killed 0/3 Big Zombies");
    EXPECT_EQ(Alive(), 0) << "the spawner forgot the first wave's survivors";
    EXPECT_TRUE(first[3]) << "but they stay in the level";
    Enemy::OnKillEnemy.Invoke(first[3]);
    EXPECT_EQ(lvl->_KillCounter, 1) << "a survivor's death counts in the following wave";
    Enemy::OnKillEnemy.Invoke(first[4]);
    EXPECT_EQ(lvl->_KillCounter, 2);
    // A second is enough for the wave's own first enemy to arrive. It joins the two replacements
    // to make three, and with two kills already counted a single one is left to win.
    Run(1);
    // The two survivors' deaths were the wave's first kills, so each was replaced.
    ASSERT_EQ(Alive(), 3);
    for (auto& e : spawner->ActiveEnemies) EXPECT_EQ(e->name, "Big");
    EXPECT_FALSE(ChaptersScripts::Instance->WinBool);
    Kill();
    EXPECT_TRUE(ChaptersScripts::Instance->WinBool);
}

// The waves are pasted in unquoted, so the caller passes a complete JSON array, with "[]" for an
// objective that has none.
std::string DestinationObjective(const std::string& waves) {
    return R"({ "ObjType": "Destination", "ObjStory": { "StoryText": ["Walk"] }, "Wave": )" + waves + "}";
}
// ProgressToSpawn is a percentage of the way covered, so this single-enemy wave is called at 50.
const char* kHalfwayWave = R"([ { "EnemyData": { "KillType": "SmallZombies" },
    "SpawnData": { "SpawnAmount": 1, "KillAmount": 1, "ProgressToSpawn": 50, "SpawnHeight": 0 } } ])";

TEST_F(LvLManagerTest, ADestinationWaveComesWhenHalfTheWayIsCovered) {
    StartLevel(OneLevel("[" + DestinationObjective(kHalfwayWave) + "," + KillObjective(1, 1) + "]"), kLinearWaves);
    OpenObjective();
    EXPECT_TRUE(Obj("Dest").activeSelf());
    EXPECT_TRUE(Obj("Start").activeSelf()) << "the start object is shown with every objective";
    EXPECT_FALSE(lvl->isDestinationComplete);
    EXPECT_EQ(lvl->DestinationIndex, 0);
    Steps(1);   // the way is measured at the end of the frame
    // In this scene z reads directly as the percentage, so 49 and 50 sit on either side of the
    // threshold and show that reaching it exactly is enough.
    Child("Player").SetPosition({0, 0, 49});
    Run(0.1f);
    EXPECT_NEAR(lvl->progress, 49, 0.01f);
    EXPECT_FALSE(lvl->Called);
    Child("Player").SetPosition({0, 0, 50});
    Run(0.1f);
    EXPECT_TRUE(lvl->Called) << "called at 50 percent of the straight-line way";
}

TEST_F(LvLManagerTest, ReachingTheDestinationDuringAWaveCountsOnlyWhenEnteredAgainAfterIt) {
    StartLevel(OneLevel("[" + DestinationObjective(kHalfwayWave) + "," + KillObjective(1, 1) + "]"), kLinearWaves);
    OpenObjective();
    Steps(1);
    // Sixty percent is past the wave's threshold of 50, and the second that follows also gives its
    // one enemy time to spawn for the later Kill.
    Child("Player").SetPosition({0, 0, 60});
    Run(1);
    ASSERT_TRUE(lvl->Called);
    LvLManager::DestinationCompleted.Invoke(&Obj("Dest"));
    Run(0.1f);
    EXPECT_TRUE(Child("Dest").gameObject().activeSelf()) << "ignored while the wave is in progress";
    EXPECT_EQ(lvl->ActiveObjectiveId, 0);
    Kill();
    EXPECT_FALSE(lvl->Called);
    EXPECT_EQ(lvl->ActiveObjectiveId, 0) << "on the way, a finished wave does not finish the objective";
    LvLManager::DestinationCompleted.Invoke(&Obj("Dest"));
    EXPECT_EQ(lvl->ActiveObjectiveId, 1) << "entering again completes it";
    // The objective's index has already moved on inside the event; the object's removal is looked
    // for only after some frames have run.
    Run(0.1f);
    EXPECT_FALSE(level->transform().Find("Dest")) << "the reached destination is destroyed";
}

TEST_F(LvLManagerTest, ADestinationWithoutWavesCompletesAtOnceAndTheRemainingWavesComeAtTheDestination) {
    // The player never moves in this test, so neither 90 nor 100 percent is reached on foot and
    // only the arrival can call these waves.
    const char* twoWaves = R"([ { "EnemyData": { "KillType": "SmallZombies" },
        "SpawnData": { "SpawnAmount": 1, "KillAmount": 1, "ProgressToSpawn": 90, "SpawnHeight": 0 } },
        { "EnemyData": { "KillType": "SmallZombies" },
        "SpawnData": { "SpawnAmount": 1, "KillAmount": 1, "ProgressToSpawn": 100, "SpawnHeight": 0 } } ])";
    StartLevel(OneLevel("[" + DestinationObjective("[]") + "," + DestinationObjective(twoWaves) + "]"), kLinearWaves);
    OpenObjective();
    LvLManager::DestinationCompleted.Invoke(&Obj("Dest"));
    EXPECT_EQ(lvl->ActiveObjectiveId, 1);
    Run(0.1f);
    // Calling this directly starts the second objective without reading its dialogue.
    lvl->ActivateObj();
    EXPECT_TRUE(Obj("Dest2").activeSelf()) << "the second destination objective uses the second destination";
    // Straight to the destination before any wave was called: the waves are fought there, one after another.
    LvLManager::DestinationCompleted.Invoke(&Obj("Dest2"));
    EXPECT_TRUE(lvl->Called);
    EXPECT_TRUE(lvl->isDestinationComplete);
    // Each wave needs this second before its Kill, because its enemy comes only after the spawn
    // delay.
    Run(1);
    Kill();
    EXPECT_EQ(lvl->WaveNum, 1);
    EXPECT_TRUE(lvl->Called) << "the next wave starts at once";
    Run(1);
    EXPECT_FALSE(ChaptersScripts::Instance->WinBool);
    Kill();
    EXPECT_TRUE(ChaptersScripts::Instance->WinBool);
}

TEST_F(LvLManagerTest, TheNextObjectiveOpensWithItsOwnStoryAndCountsFromTheFirstWave) {
    StartLevel(OneLevel("[" + KillObjective(1, 1) + "," + KillObjective(2, 2) + "]"), kLinearWaves);
    OpenObjective();
    Run(1);
    Kill();
    EXPECT_EQ(lvl->ActiveObjectiveId, 1);
    EXPECT_EQ(lvl->WaveNum, 0);
    EXPECT_FALSE(ChaptersScripts::Instance->WinBool);
    EXPECT_FALSE(lvl->Called) << "the next objective waits for its dialogue";
    // Hiding the panel by hand means that finding it active afterwards can only come from the new
    // objective showing its story.
    Obj("HUD/Objective").SetActive(false);
    Run(0.1f);
    EXPECT_TRUE(Obj("HUD/Objective").activeSelf()) << "its story is shown again";
}

TEST_F(LvLManagerTest, TheKillLineByMode) {
    struct Case { int mode; const char* afterOneKill; };
    for (Case c : {Case{2, "You Killed 1/2 Small Zombies"}, Case{3, "You Killed 1 Enemies"},
                   Case{4, "Reached The Destination"}}) {
        SCOPED_TRACE(c.mode);
        StartLevel(OneLevel("[" + KillObjective(2, 2) + "]"), kLinearWaves, c.mode);
        // Free mode takes its map from this preference, so it has to be set before the objective
        // opens. The later test that leaves it unset gets a lookup of entry -1 instead.
        if (c.mode == 3) Prefs::SetInt(PrefKeys::FreeModeSet, 1);
        OpenObjective();
        Run(1.1f);
        Kill();
        EXPECT_EQ(KillLine(), c.afterOneKill);
        // The fixture's own teardown runs once per test, not once per case, so each pass clears up
        // for itself. The frame in between lets the level's destruction go through while the
        // engine still exists.
        Destroy(level);
        Steps(1);
        engine.reset();
    }
}

// The kill line names the wave's kind as a player reads it, never the data's one-word names.
TEST_F(LvLManagerTest, TheKillLineNamesTheWavesKindInWords) {
    struct Case { const char* kind; const char* line; };
    for (Case c : {Case{"Any", "You Killed 0/2 Zombies"}, Case{"SmallZombies", "You Killed 0/2 Small Zombies"},
                   Case{"BigZombies", "You Killed 0/2 Big Zombies"}, Case{"SpiderZombies", "You Killed 0/2 Spider Zombies"},
                   Case{"ScorpionZombies", "You Killed 0/2 Scorpion Zombies"}, Case{"ZombieBoss", "You Killed 0/2 Zombie Boss"}}) {
        SCOPED_TRACE(c.kind);
        std::string objective = KillObjective(2, 2);
        // The kind is swapped in the finished JSON: 12 is the length of "SmallZombies", and find
        // must succeed, or replace would throw on npos.
        objective.replace(objective.find("SmallZombies"), 12, c.kind);
        StartLevel(OneLevel("[" + objective + "]"), kLinearWaves);
        OpenObjective();
        // No time is run first, because the line is written when the objective opens, before any
        // enemy is out.
        EXPECT_EQ(KillLine(), c.line);
        Destroy(level);
        Steps(1);
        engine.reset();
    }
}

TEST_F(LvLManagerTest, ATransportLevelSaysTheDestinationIsReachedOnlyOnceItIs) {
    StartLevel(OneLevel("[" + DestinationObjective(kHalfwayWave) + "]"), kLinearWaves, 4);
    OpenObjective();
    Run(0.1f);
    ASSERT_FALSE(lvl->isDestinationComplete);
    // The line is rebuilt from the current state on each call, so flipping the flag between two
    // calls checks both wordings without a real arrival.
    lvl->SetMiniObjs();
    EXPECT_EQ(KillLine(), "Get To The Destination");
    lvl->isDestinationComplete = true;
    lvl->SetMiniObjs();
    EXPECT_EQ(KillLine(), "Reached The Destination");
}

TEST_F(LvLManagerTest, FreeModeWithoutAChosenMapStartsNoObjective) {
    StartLevel(OneLevel("[" + KillObjective(1, 1) + "]"), kLinearWaves, 3);
    // The capture has to exist before the frames run, since the message is logged during them.
    LogCapture log;
    Run(0.2f);
    EXPECT_TRUE(log.Contains("LevelsObjects has no entry -1"));
    EXPECT_FALSE(Obj("HUD/Objective").activeSelf());
}

TEST_F(LvLManagerTest, ClosingTheDialogueAfterItsLastLineStartsTheObjective) {
    StartLevel(OneLevel("[" + KillObjective(1, 1) + "]"), kLinearWaves);
    Run(0.1f);
    auto* dialogue = Obj("HUD/Objective").GetComponent<TypeWriterEffect1>();
    Run(1);
    // This first call leaves the dialogue open and the second closes it. No frame runs between the
    // second call and its checks, which ties the start to the closing itself.
    dialogue->Next();
    Run(1);
    EXPECT_FALSE(lvl->Called);
    dialogue->Next();
    EXPECT_TRUE(lvl->Called) << "the objective starts in the same frame";
    EXPECT_FALSE(Obj("HUD/Objective").activeSelf());
    EXPECT_TRUE(Obj("HUD/Timer").activeSelf()) << "the countdown is shown";
}

} // namespace
