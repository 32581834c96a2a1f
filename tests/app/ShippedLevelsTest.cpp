// Every shipped level as the game starts it: it loads without an error, what it places for the
// fight (the player's start, the spawn positions, the destinations, the pickups) stands on ground
// the zombies and the player can walk and reach; the bot wins it through the touch controls; and
// every zombie kind comes out of some level's own data and is put down there. One test entry per
// level, so CI plays them side by side.
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/enemies/Enemy.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "game/weapons/ArmoredBox.h"
#include "game/player/FirstAidKit.h"
#include "platform/Debug.h"
#include "platform/Navigation.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

struct Shipped {
    const char* name;
    int mode, chapter, level;
    int ownedWeapon;    // a weapon owned besides the pistol (0: none), as a player who used the shop by then
};

// By the sixth level a player's prizes (about a thousand coins a level) have bought the tommy gun.
const Shipped kLevels[] = {
    {"career_1_1", 1, 1, 1, 0},  {"career_1_2", 1, 1, 2, 0},  {"career_1_3", 1, 1, 3, 0}, {"career_1_4", 1, 1, 4, 0},
    {"career_1_5", 1, 1, 5, 0},  {"career_1_6", 1, 1, 6, 2},  {"career_1_7", 1, 1, 7, 2}, {"career_1_8", 1, 1, 8, 2},
    {"career_1_9", 1, 1, 9, 2},  {"career_1_10", 1, 1, 10, 2}, {"flying_1", 2, 0, 1, 0},  {"transport_1", 4, 0, 1, 0},
    {"free_1", 3, 0, 1, 0},
    // By the forest road a player's gems (fifty to a hundred a win) have bought the assault rifle.
    {"career_2_1", 1, 2, 1, 3},  {"career_2_2", 1, 2, 2, 3},  {"career_2_3", 1, 2, 3, 3}, {"career_2_4", 1, 2, 4, 3},
    {"career_2_5", 1, 2, 5, 3},  {"career_2_6", 1, 2, 6, 3},  {"career_2_7", 1, 2, 7, 3}, {"career_2_8", 1, 2, 8, 3},
    {"career_2_9", 1, 2, 9, 3},  {"career_2_10", 1, 2, 10, 3},
};

std::string NameOf(const testing::TestParamInfo<Shipped>& info) { return info.param.name; }

class ShippedLevel : public EngineFixture {
protected:
    // A fresh headless engine with every service, the store as a player who reached the level.
    void Start(const Shipped& s, uint32_t seed = 3) {
        engine.reset();
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        settings.seed = seed;
        engine = std::make_unique<Engine>(settings);
        Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
        if (s.ownedWeapon > 0) Prefs::SetInt(PrefKeys::Buy(s.ownedWeapon), 1);
        Prefs::SetInt(PrefKeys::Weapon, s.ownedWeapon);
        runner = std::make_unique<BotRunner>();
        runner->launch = {s.mode, s.chapter, s.level, s.mode == 3 ? 1 : 0};
    }
    void TearDown() override {
        runner.reset();
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    // Where `at` meets the navigation mesh, and whether it does within `within` metres.
    static bool OnMesh(const Vector3& at, Vector3& onMesh, float within = 1.0f) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(at, hit, within, NavMesh::AllAreas)) return false;
        onMesh = hit.position;
        return true;
    }
    std::unique_ptr<BotRunner> runner;
};

class ShippedLevelTest : public ShippedLevel, public testing::WithParamInterface<Shipped> {};

TEST_P(ShippedLevelTest, LoadsCleanAndEveryPlaceOfTheFightIsOnReachableGround) {
    const Shipped& s = GetParam();
    LogCapture log;
    Start(s);
    std::string error;
    ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
    Steps(5);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    LvLManager* lvl = LvLManager::Instance.Get();
    ASSERT_TRUE(lvl);
    ASSERT_TRUE(lvl->PlayerSpawnPoint);
    Vector3 start;
    // A flying level starts the player on the bed of its lorry, over the road.
    ASSERT_TRUE(OnMesh(lvl->PlayerSpawnPoint->position(), start, s.mode == 2 ? 2.5f : 1.0f)) << "the player starts off the walkable ground";
    auto reachable = [&](const Vector3& at, const std::string& what, float within) {
        SCOPED_TRACE(what);
        Vector3 p;
        if (!OnMesh(at, p, within)) {
            ADD_FAILURE() << what << " at (" << at.x << ", " << at.y << ", " << at.z << ") is not on walkable ground";
            return;
        }
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(start, p, NavMesh::AllAreas, path) && path.status == NavMeshPathStatus::PathComplete)
            << what << " cannot be reached from the player's start";
    };
    std::set<Transform*> spawns;
    for (const auto& set : lvl->waves)
        for (const auto& t : set.SpawnPos)
            if (t) spawns.insert(t.Get());
    EXPECT_FALSE(spawns.empty());
    // Fliers are created in the air above their ground.
    const float spawnDrop = s.mode == 2 ? 6.0f : 1.0f;
    for (Transform* t : spawns) reachable(t->position(), "spawn " + t->gameObject().Path(), spawnDrop);
    for (const auto& d : lvl->Destination) {
        ASSERT_TRUE(d);
        reachable(d->transform().position(), "destination " + d->Path(), 1.0f);
    }
    // Pickups float half a metre up and bob.
    for (ArmoredBox* b : FindObjectsOfType<ArmoredBox>()) reachable(b->transform().position(), "crate " + b->gameObject().Path(), 1.5f);
    for (FirstAidKit* k : FindObjectsOfType<FirstAidKit>()) reachable(k->transform().position(), "kit " + k->gameObject().Path(), 1.5f);
}

// The free round lasts twenty minutes: its bot run is the free-mode test's, not this one's.
TEST_P(ShippedLevelTest, TheBotWinsIt) {
    const Shipped& s = GetParam();
    if (s.mode == 3) GTEST_SKIP() << "a free round is survived, not won";
    Start(s);
    runner->bot.enabled = true;
    runner->maxSeconds = 900;
    std::string error;
    ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
    std::ostringstream out;
    EXPECT_EQ(runner->PlayLevel(*engine, out), 0) << out.str();
    EXPECT_EQ(out.str().rfind("result {\"outcome\":\"victory\"", 0), 0u) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, testing::ValuesIn(kLevels), NameOf);

// Each kind comes out of a level's own waves and is put down there by the bot.
struct KindCase {
    const char* kind;   // the enemy's root object name
    Shipped level;
};
std::string KindName(const testing::TestParamInfo<KindCase>& info) { return info.param.kind; }

class ShippedKindTest : public ShippedLevel, public testing::WithParamInterface<KindCase> {};

TEST_P(ShippedKindTest, SpawnsFromLevelDataAndDies) {
    const KindCase& c = GetParam();
    Start(c.level);
    runner->bot.enabled = true;
    runner->maxSeconds = 900;
    // No level places a zombie itself: one that dies there came out of the level's waves.
    int killed = 0;
    std::string error;
    ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
    int token = Enemy::OnKillEnemy.AddListener([&](GameObject* g) {
        if (g && g->name.rfind(c.kind, 0) == 0) ++killed;
    });
    std::ostringstream out;
    int code = runner->PlayLevel(*engine, out);
    Enemy::OnKillEnemy.RemoveListener(token);
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_GT(killed, 0) << c.kind << " never came out of " << c.level.name << "'s waves, or never died there";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedKindTest,
                         testing::Values(KindCase{"Walker", kLevels[0]}, KindCase{"Brute", kLevels[4]},
                                         KindCase{"Spider", kLevels[3]}, KindCase{"Scorpion", kLevels[6]},
                                         KindCase{"Boss", kLevels[9]}, KindCase{"Flier", kLevels[10]}),
                         KindName);

}  // namespace
