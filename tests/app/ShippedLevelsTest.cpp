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
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/MovingPlatform.h"
#include "game/levelflow/UIManager.h"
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
    int ownedWeapon;       // a weapon owned besides the pistol (0: none), as a player who used the shop by then
    float survive = 0;     // free map: the game seconds the human-limited bot stays alive in its round
};

// By the sixth level a player's prizes (about a thousand coins a level) have bought the tommy gun.
const Shipped kLevels[] = {
    {"career_1_1", 1, 1, 1, 0},  {"career_1_2", 1, 1, 2, 0},  {"career_1_3", 1, 1, 3, 0}, {"career_1_4", 1, 1, 4, 0},
    {"career_1_5", 1, 1, 5, 0},  {"career_1_6", 1, 1, 6, 2},  {"career_1_7", 1, 1, 7, 2}, {"career_1_8", 1, 1, 8, 2},
    {"career_1_9", 1, 1, 9, 2},  {"career_1_10", 1, 1, 10, 2},
    // The flying and transport levels are proven with the pistol alone: a player may start them first.
    {"flying_1", 2, 0, 1, 0},    {"flying_2", 2, 0, 2, 0},    {"flying_3", 2, 0, 3, 0},   {"flying_4", 2, 0, 4, 0},
    {"flying_5", 2, 0, 5, 0},    {"flying_6", 2, 0, 6, 0},    {"flying_7", 2, 0, 7, 0},   {"flying_8", 2, 0, 8, 0},
    {"flying_9", 2, 0, 9, 0},    {"flying_10", 2, 0, 10, 0},
    {"transport_1", 4, 0, 1, 0}, {"transport_2", 4, 0, 2, 0}, {"transport_3", 4, 0, 3, 0}, {"transport_4", 4, 0, 4, 0},
    {"transport_5", 4, 0, 5, 0}, {"transport_6", 4, 0, 6, 0}, {"transport_7", 4, 0, 7, 0}, {"transport_8", 4, 0, 8, 0},
    // The refinery and the last convoy with the assault rifle the economy plan has the player hold.
    {"transport_9", 4, 0, 9, 3}, {"transport_10", 4, 0, 10, 3},
    {"free_1", 3, 0, 1, 0, 600}, {"free_2", 3, 0, 2, 0, 600}, {"free_3", 3, 0, 3, 0, 600},
    // By the forest road a player's gems (fifty to a hundred a win) have bought the assault rifle.
    {"career_2_1", 1, 2, 1, 3},  {"career_2_2", 1, 2, 2, 3},  {"career_2_3", 1, 2, 3, 3}, {"career_2_4", 1, 2, 4, 3},
    {"career_2_5", 1, 2, 5, 3},  {"career_2_6", 1, 2, 6, 3},  {"career_2_7", 1, 2, 7, 3}, {"career_2_8", 1, 2, 8, 3},
    {"career_2_9", 1, 2, 9, 3},  {"career_2_10", 1, 2, 10, 3},
    {"career_3_1", 1, 3, 1, 3},  {"career_3_2", 1, 3, 2, 3},  {"career_3_3", 1, 3, 3, 3}, {"career_3_4", 1, 3, 4, 3},
    {"career_3_5", 1, 3, 5, 3},  {"career_3_6", 1, 3, 6, 3},  {"career_3_7", 1, 3, 7, 3}, {"career_3_8", 1, 3, 8, 3},
    {"career_3_9", 1, 3, 9, 3},  {"career_3_10", 1, 3, 10, 3},
    {"career_4_1", 1, 4, 1, 3},  {"career_4_2", 1, 4, 2, 3},  {"career_4_3", 1, 4, 3, 3}, {"career_4_4", 1, 4, 4, 3},
    {"career_4_5", 1, 4, 5, 3},  {"career_4_6", 1, 4, 6, 3},  {"career_4_7", 1, 4, 7, 3}, {"career_4_8", 1, 4, 8, 3},
    {"career_4_9", 1, 4, 9, 3},  {"career_4_10", 1, 4, 10, 3},
};

std::string NameOf(const testing::TestParamInfo<Shipped>& info) { return info.param.name; }

class ShippedLevel : public EngineFixture {
protected:
    // A fresh headless engine with every service, the store as a player who reached the level.
    void Start(const Shipped& s, uint32_t seed = 3) {
        StartHeadless(seed);
        Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
        if (s.ownedWeapon > 0) Prefs::SetInt(PrefKeys::Buy(s.ownedWeapon), 1);
        Prefs::SetInt(PrefKeys::Weapon, s.ownedWeapon);
        runner = std::make_unique<BotRunner>();
        runner->launch = {s.mode, s.chapter, s.level, s.mode == 3 ? s.level : 0};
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
    // Whether a trigger of `size` at `at` spans the whole bed of a ride somewhere on its path: the
    // rider cannot miss it wherever on the bed they stand.
    static bool OverRidePath(const MovingPlatform& ride, const Vector3& at, const Vector3& size) {
        constexpr float bedHalfWidth = 1.5f;
        std::vector<Vector3> path;
        for (const auto& p : ride.points)
            if (p) path.push_back(p->position());
        for (size_t i = 0; i < path.size(); ++i) {
            Vector3 a = path[i], b = path[(i + 1) % path.size()];
            if (!ride.loop && i + 1 == path.size()) break;
            // Straight legs along an axis: the trigger must cover the bed's width across the leg.
            if (std::abs(a.x - b.x) < 0.01f && std::abs(at.x - a.x) + bedHalfWidth <= size.x / 2 &&
                at.z >= std::min(a.z, b.z) && at.z <= std::max(a.z, b.z))
                return true;
            if (std::abs(a.z - b.z) < 0.01f && std::abs(at.z - a.z) + bedHalfWidth <= size.z / 2 &&
                at.x >= std::min(a.x, b.x) && at.x <= std::max(a.x, b.x))
                return true;
        }
        return false;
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
    // The menu lists a mode's levels from the same level data: every level it offers is a level
    // the scene builds, and the scene builds none the menu cannot offer.
    if (s.mode != 1) {
        ASSERT_TRUE(ChaptersScripts::Instance && lvl->_levelObjective);
        EXPECT_EQ(ChaptersScripts::Instance->Levels.size(), lvl->_levelObjective->LevelsObjects.size())
            << lvl->_levelObjective->assetPath << " and the scene's list of this mode's levels differ";
    }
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
    // Pickups float half a metre up and bob. In a flying level they hang over the ride's road,
    // where the lorry carries its rider through them.
    MovingPlatform* ride = s.mode == 2 ? FindObjectOfType<MovingPlatform>() : nullptr;
    auto pickup = [&](Transform& t, const std::string& what) {
        if (!ride) return reachable(t.position(), what, 1.5f);
        SCOPED_TRACE(what);
        auto* trigger = t.gameObject().GetComponent<BoxCollider>();
        ASSERT_TRUE(trigger && trigger->isTrigger) << what << " has no trigger";
        EXPECT_TRUE(OverRidePath(*ride, t.position(), trigger->size)) << what << " does not hang over the ride's path";
        // The rider's chest on the bed: the bed is 1.1 m up, a standing body reaches 1.8 m above it.
        const float bottom = t.position().y - trigger->size.y / 2, top = t.position().y + trigger->size.y / 2;
        EXPECT_LE(bottom, 1.1f + 0.9f) << what << " is out of a rider's reach";
        EXPECT_GE(top, 1.1f + 0.9f) << what << " is out of a rider's reach";
    };
    for (ArmoredBox* b : FindObjectsOfType<ArmoredBox>()) pickup(b->transform(), "crate " + b->gameObject().Path());
    for (FirstAidKit* k : FindObjectsOfType<FirstAidKit>()) pickup(k->transform(), "kit " + k->gameObject().Path());
}

// A free round is survived, not won: the bot with a person's limits stays alive for the map's
// set time and keeps killing (a round that stalls, its zombies stuck, kills nothing).
TEST_P(ShippedLevelTest, TheBotWinsIt) {
    const Shipped& s = GetParam();
    // The flying and transport levels are tuned for a person, and proven by the bot with a
    // person's limits.
    const bool human = s.mode == 2 || s.mode == 4;
    if (s.mode == 3) {
        if (s.survive <= 0) GTEST_SKIP() << "no set time for this map";
        Start(s);
        runner->bot.enabled = true;
        runner->bot.skill = "human";
        runner->maxSeconds = s.survive;
        std::string error;
        ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
        std::ostringstream out;
        runner->PlayLevel(*engine, out);
        EXPECT_EQ(out.str().rfind("result {\"outcome\":\"timeout\"", 0), 0u) << "the bot did not last " << s.survive << " s: " << out.str();
        const size_t at = out.str().find("\"kills\":");
        ASSERT_NE(at, std::string::npos) << out.str();
        EXPECT_GE(std::stoi(out.str().substr(at + 8)), s.survive / 10) << "the round stalled: " << out.str();
        return;
    }
    Start(s);
    runner->bot.enabled = true;
    if (human) runner->bot.skill = "human";
    runner->maxSeconds = 900;
    std::string error;
    ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
    std::ostringstream out;
    EXPECT_EQ(runner->PlayLevel(*engine, out), 0) << out.str();
    EXPECT_EQ(out.str().rfind("result {\"outcome\":\"victory\"", 0), 0u) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, testing::ValuesIn(kLevels), NameOf);

// The tenth flying and transport levels end their modes: the victory shows the badge, offers no
// next level and writes no progress past the tenth; the ninth still leads on to the tenth.
struct ModeEnd {
    const char* name;
    int mode, level;
    const char* progressKey;
    bool last;
    int ownedWeapon;   // as in the table of shipped levels
};
std::string ModeEndName(const testing::TestParamInfo<ModeEnd>& info) { return info.param.name; }

class ShippedModeEndTest : public ShippedLevel, public testing::WithParamInterface<ModeEnd> {};

TEST_P(ShippedModeEndTest, TheLastLevelEndsTheModeAndTheOneBeforeLeadsOn) {
    const ModeEnd& c = GetParam();
    Start({c.name, c.mode, 0, c.level, c.ownedWeapon});
    Prefs::SetInt(c.progressKey, c.level - 1);
    runner->bot.enabled = true;
    runner->bot.skill = "human";
    runner->maxSeconds = 900;
    std::string error;
    ASSERT_TRUE(runner->LoadLevel(*engine, error)) << error;
    std::ostringstream out;
    ASSERT_EQ(runner->PlayLevel(*engine, out), 0) << out.str();
    ASSERT_EQ(out.str().rfind("result {\"outcome\":\"victory\"", 0), 0u) << out.str();
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui && ui->ChapterWinLogo && ui->WinNextBtn);
    EXPECT_EQ(ui->ChapterWinLogo->activeSelf(), c.last) << "the mode's badge";
    EXPECT_EQ(ui->WinNextBtn->activeSelf(), !c.last) << "the next-level button";
    EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), c.last ? c.level - 1 : c.level);
    if (c.mode == 2) EXPECT_GT(Prefs::GetInt(PrefKeys::FlyStar(c.level), 0), 0) << "its stars are stored";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedModeEndTest,
                         testing::Values(ModeEnd{"flying_9", 2, 9, PrefKeys::FlyLevel, false, 0},
                                         ModeEnd{"flying_10", 2, 10, PrefKeys::FlyLevel, true, 0},
                                         ModeEnd{"transport_9", 4, 9, PrefKeys::TransportLevel, false, 3},
                                         ModeEnd{"transport_10", 4, 10, PrefKeys::TransportLevel, true, 3}),
                         ModeEndName);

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
