// The level's hub: its instance before any first frame, the level music, the spawn-point register
// riding above the player, and the sound wrappers.
#include "game/levelflow/GameManager.h"

#include "game/levelflow/FlowFixture.h"
#include "game/menus/AudioManager.h"
#include "support/EngineFixture.h"

namespace {

// Checks the level manager against a real audio manager and a very small level: when its instance
// appears, what it does in its first frame, and how its sound calls reach the named sources. SetUp
// creates the audio side once and each test then loads the level, because the manager starts the
// music in its first frame and the sources must exist by then. A second fixture at the end uses
// the full level flow to check the doubled prize.
const char* kAudio = R"({ "name": "AudioManager", "components": [ { "type": "AudioManager",
    "BG":  [ { "name": "GameMusic", "clip": "sounds/GameMusic.json", "mixer": "BG", "loop": true } ],
    "Sfx": [ { "name": "Reward", "clip": "sounds/Reward.json" } ] } ] })";

// The probe comes first, so its first frame runs before the manager's.
const char* kLevel = R"({ "name": "Level", "children": [
    { "name": "Probe", "components": [ { "type": "GameManagerProbe" } ] },
    { "name": "Player", "position": [4, 0, -2] },
    { "name": "SpawnPoints", "position": [50, 50, 50] },
    { "name": "GameManager", "components": [ { "type": "GameManager", "FPP_Player": "Player",
                                               "SpawnPointRegister": "SpawnPoints" } ] } ] })";

// Records, in its own first frame, whether the manager's instance was already set.
struct GameManagerProbe : Behaviour {
    bool sawInstance = false;
    // Start runs in the first frame, so the flag becomes true only if the instance was set in an
    // earlier phase than Start; the order of the objects alone would not give that.
    void Start() override { sawInstance = static_cast<bool>(GameManager::Instance); }
    GS_FIELDS(GameManagerProbe, sawInstance)
};

class GameManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"audio"});
        ASSERT_TRUE(Instantiate(Prefab{"tests/audio_manager.json", Json::parse(kAudio)}));
        Steps(1);   // the audio manager makes its sources in its first frame
    }
    GameObject* LoadLevel(const char* json = kLevel) {
        GameObject* level = Instantiate(Prefab{"tests/level.json", Json::parse(json)});
        // EXPECT is used because the function returns a value; the ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(level);
        return level;
    }
    // Sources are children of the audio manager named by group and sound, such as BG_GameMusic or
    // Sfx_Reward. Returns null for a name without a source.
    static AudioSource* Source(const char* name) {
        Transform* t = AudioManager::instance->transform().Find(name);
        return t ? t->gameObject().GetComponent<AudioSource>() : nullptr;
    }
    static Transform& Child(GameObject* level, const char* name) { return *level->transform().Find(name); }
};

TEST_F(GameManagerTest, TheInstanceIsSetBeforeAnyFirstFrameAndTheLevelMusicStarts) {
    GameObject* level = LoadLevel();
    EXPECT_EQ(GameManager::Instance.Get(), Child(level, "GameManager").gameObject().GetComponent<GameManager>());
    // Before the first frame only the instance is set; the music waits for Start.
    EXPECT_FALSE(Source("BG_GameMusic")->isPlaying());
    Steps(1);
    EXPECT_TRUE(Child(level, "Probe").gameObject().GetComponent<GameManagerProbe>()->sawInstance);
    EXPECT_TRUE(Source("BG_GameMusic")->isPlaying());
}

TEST_F(GameManagerTest, ANewLevelsManagerTakesOverTheInstance) {
    GameObject* first = LoadLevel();
    Steps(1);
    Destroy(first);
    // Loaded with no frame in between, so the instance has to end on the second manager even when
    // the change of levels happens at once.
    GameObject* second = LoadLevel();
    Steps(1);
    EXPECT_EQ(GameManager::Instance.Get(), Child(second, "GameManager").gameObject().GetComponent<GameManager>());
}

TEST_F(GameManagerTest, TheSpawnPointRegisterTravelsTenUnitsAbovePlayer) {
    GameObject* level = LoadLevel();
    Steps(1);
    Transform& player = Child(level, "Player");
    Transform* spawns = player.Find("SpawnPoints");
    ASSERT_TRUE(spawns) << "made a child of the player";
    // The register was placed at (50, 50, 50). Its new position is the player's (4, 0, -2) plus 10
    // in height, so nothing of the old one remains.
    EXPECT_EQ(spawns->position(), Vector3(4, 10, -2));
    player.SetPosition({-7, 1, 3});
    // No frame is stepped after the move: the register follows as a child of the player, not
    // through an update of the manager.
    EXPECT_EQ(spawns->position(), Vector3(-7, 11, 3));
}

TEST_F(GameManagerTest, AMissingPlayerIsReportedAndTheMusicStillStarts) {
    LogCapture log;
    // The manager's JSON leaves out FPP_Player but keeps the register, so the step that joins the
    // two has nothing to attach to. The music check shows that the rest of the first frame still
    // runs.
    LoadLevel(R"({ "name": "Level", "children": [ { "name": "SpawnPoints" },
        { "name": "GameManager", "components": [ { "type": "GameManager", "SpawnPointRegister": "SpawnPoints" } ] } ] })");
    Steps(1);
    EXPECT_TRUE(log.Contains("FPP_Player is not set"));
    EXPECT_TRUE(Source("BG_GameMusic")->isPlaying());
}

TEST_F(GameManagerTest, SoundWrappersGoThroughTheAudioManagerAndUnknownNamesChangeNothing) {
    LoadLevel();
    Steps(1);
    GameManager& gm = *GameManager::Instance;
    // The level started this music in its first frame, so passing false has something to stop.
    gm.BgMusic("GameMusic", false);
    EXPECT_FALSE(Source("BG_GameMusic")->isPlaying());
    // The source was stopped just before, so an unknown name that fell back to the known music
    // would be seen playing.
    gm.BgMusic("NoSuchMusic", true);
    EXPECT_FALSE(Source("BG_GameMusic")->isPlaying());
    gm.PlaySfx("Reward");
    EXPECT_TRUE(Source("Sfx_Reward")->isPlaying());
    gm.StopSfx("Reward");
    EXPECT_FALSE(Source("Sfx_Reward")->isPlaying());
    gm.PlaySfx("NoSuchSound");
    EXPECT_FALSE(Source("Sfx_Reward")->isPlaying());
}

TEST_F(GameManagerTest, WithoutAnAudioManagerTheLevelIsSilentAndKeepsRunning) {
    // SetUp has already created the audio manager, so it is removed here, and the step lets the
    // removal take effect before the level loads.
    Destroy(&AudioManager::instance->gameObject());
    Steps(1);
    ASSERT_FALSE(AudioManager::instance);
    LogCapture log;
    LoadLevel();
    Steps(2);
    GameManager::Instance->PlaySfx("Reward");
    GameManager::Instance->BgMusic("GameMusic", false);
    // Other log levels are allowed; only errors fail the test.
    for (auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // The one child is the spawn-point register, which shows that the first frame got that far
    // without sound.
    EXPECT_EQ(GameManager::Instance->FPP_Player->transform().childCount(), 1) << "the level set itself up";
}

} // namespace

namespace {

// Uses the level flow's scene because the doubled prize needs the wallet, the victory panel and
// the flow. Only the preferences service is started, so there is no audio here.
class GameManagerRewardTest : public FlowFixture {};

TEST_F(GameManagerRewardTest, Reward2xDoublesThePrizeOfTheOpenPanelThroughTheLevelFlow) {
    StartFlow(1, 1, 5);
    Steps(1);
    Flow().GameWin_NextLevel();
    // Past the 3-second banner, so the panel is open and the prize is already in the balance that
    // is read next.
    Run(3.1f);
    const int prize = Flow().WinTotalCoins, coins = Coins();
    ASSERT_GT(prize, 0);
    GameManager::Instance->Reward2x();
    EXPECT_EQ(Coins(), coins - prize);
    Run(1.05f);
    EXPECT_EQ(Coins(), coins + prize) << "the prize is held twice";
    // The flow's own total is doubled as well, so it stays equal to what the player has gained: a
    // prize of 600 becomes 1200.
    EXPECT_EQ(Flow().WinTotalCoins, 2 * prize);
}

} // namespace
