// The spawner: which templates a wave draws from, the position orders, the spawn height, the
// register's points for waves near the player, and the removal of dead enemies.
#include "game/level/EnemyInstiate.h"

#include <set>

#include "game/level/LevelFixture.h"

namespace {

// The tests drive the spawner directly. SpawnNewWave sets the filter and the positions; then
// either Run lets the wave create its enemies over time, or SpawnEnemy(false) creates one at once.
// A test that calls SpawnEnemy itself starts a wave of 0, so no enemy of the wave's own mixes with
// the ones it counts.
class EnemyInstiateTest : public LevelFixture {
protected:
    void StartSpawner(const char* waves = kLinearWaves) {
        StartLevel(OneLevel("[" + KillObjective(1, 1) + "]"), waves);
        Steps(1);
    }
    // Height is 0 here, not the record's default of 60, so an enemy stands exactly on its point
    // and positions can be compared without an offset.
    LevelObjectives::_wave Wave(int spawn, int height = 0,
                                LevelObjectives::_spawnLoc loc = LevelObjectives::_spawnLoc::GivenTransforms) {
        LevelObjectives::_wave w;
        w.EnemyData.KillType = LevelObjectives::_killType::SmallZombies;
        w.SpawnData.SpawnAmount = spawn;
        w.SpawnData.KillAmount = spawn;
        w.SpawnData.SpawnHeight = height;
        w.SpawnData.SpawnLoc = loc;
        return w;
    }
    // An empty list of names gives a wave without positions, the case where the spawner falls back
    // on its fixed list.
    LvLManager::WavePoses Poses(LevelObjectives::_spawnOrder order, std::vector<const char*> names) {
        LvLManager::WavePoses p;
        p.SpawnOrder = order;
        for (auto* n : names) p.SpawnPos.push_back(&Child(n));
        return p;
    }
    // Where the n-th created enemy stands.
    Vector3 At(int n) { return spawner->ActiveEnemies[n]->transform().position(); }
};

TEST_F(EnemyInstiateTest, LinearOrderCyclesThroughThePositions) {
    StartSpawner();
    spawner->SpawnNewWave(Wave(5), Poses(LevelObjectives::_spawnOrder::Linear, {"Spawn0", "Spawn1", "Spawn2"}));
    Run(3);
    // An assertion, because At(i) below indexes ActiveEnemies and must not run past its end.
    ASSERT_EQ(Alive(), 5);
    const char* expected[] = {"Spawn0", "Spawn1", "Spawn2", "Spawn0", "Spawn1"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i), Child(expected[i]).position()) << i;
}

TEST_F(EnemyInstiateTest, RandomOrderNeverUsesTheLastPositionAndOnePositionIsAlwaysThatOne) {
    StartSpawner();
    // A fixed seed makes the 60 draws the same in each run. With three usable points, 60 draws
    // leave practically no chance that one of them never comes up.
    Random::InitState(7);
    spawner->SpawnNewWave(Wave(0), Poses(LevelObjectives::_spawnOrder::Random, {"Spawn0", "Spawn1", "Spawn2", "Spawn3"}));
    std::set<std::string> used;
    for (int i = 0; i < 60; ++i) {
        spawner->SpawnEnemy(false);
        used.insert(spawner->SpawnPointPos->gameObject().name);
    }
    // The sets must be equal, which checks both halves of the rule: each of the first three points
    // was used and Spawn3, the last, was not.
    EXPECT_EQ(used, (std::set<std::string>{"Spawn0", "Spawn1", "Spawn2"}));

    // With one position the last is also the only one, so leaving it out would leave nothing to
    // choose; it has to be used.
    spawner->SpawnNewWave(Wave(0), Poses(LevelObjectives::_spawnOrder::Random, {"Spawn3"}));
    for (int i = 0; i < 5; ++i) {
        spawner->SpawnEnemy(false);
        EXPECT_EQ(spawner->SpawnPointPos.Get(), &Child("Spawn3"));
    }
    // Without positions the fixed list stands in, with the same rule.
    spawner->SpawnNewWave(Wave(0), Poses(LevelObjectives::_spawnOrder::Random, {}));
    spawner->SpawnEnemy(false);
    EXPECT_EQ(spawner->SpawnPointPos.Get(), &Child("Fixed0"));
}

TEST_F(EnemyInstiateTest, EnemiesStartSpawnHeightBelowTheirPosition) {
    StartSpawner();
    for (int height : {0, 60}) {
        spawner->SpawnNewWave(Wave(0, height), Poses(LevelObjectives::_spawnOrder::Linear, {"Fixed1"}));
        spawner->SpawnEnemy(false);
        // Fixed1 stands at (6, 6, 6), so height 60 puts the enemy at y = 6 - 60 = -54. The enemy
        // of the first round is still listed, hence back().
        EXPECT_EQ(spawner->ActiveEnemies.back()->transform().position(), Vector3(6, 6 - height, 6)) << height;
    }
}

TEST_F(EnemyInstiateTest, ANearPlayerWaveAfterALinearWaveUsesTheRegisteredPointsInLinearOrder) {
    StartSpawner();
    spawner->SpawnNewWave(Wave(0), Poses(LevelObjectives::_spawnOrder::Linear, {"Spawn0"}));
    spawner->SpawnPosLocations = {&Child("Fixed1"), &Child("Fixed0")};
    // Neither the Random order nor Spawn2 given here may have an effect. The third enemy back at
    // Fixed1 shows the linear cycle over the two registered points: Fixed1, Fixed0, Fixed1.
    spawner->SpawnNewWave(Wave(3, 0, LevelObjectives::_spawnLoc::NearPlayer), Poses(LevelObjectives::_spawnOrder::Random, {"Spawn2"}));
    EXPECT_EQ(spawner->SpawnPointCollectivePos.Get(), &spawner->transform()) << "the focus is the spawner itself";
    Run(2);
    ASSERT_EQ(Alive(), 3);
    EXPECT_EQ(At(0), Child("Fixed1").position());
    EXPECT_EQ(At(1), Child("Fixed0").position());
    EXPECT_EQ(At(2), Child("Fixed1").position());
}

// The points near the player follow the player: a point the register withdrew since the wave
// began (it now stands over a house) is not used for the wave's later zombies.
TEST_F(EnemyInstiateTest, ANearPlayerWaveTakesTheRegisteredPointsAsTheyAreAtEachSpawn) {
    StartSpawner();
    spawner->SpawnPosLocations = {&Child("Fixed1"), &Child("Fixed0")};
    spawner->SpawnNewWave(Wave(0, 0, LevelObjectives::_spawnLoc::NearPlayer), Poses(LevelObjectives::_spawnOrder::Linear, {"Spawn2"}));
    spawner->SpawnEnemy(false);
    EXPECT_EQ(At(0), Child("Fixed1").position());
    // The list shrinks from two points to one after the first spawn, so a linear position counted
    // on from it would be past the end. The spawner has to fit its position to the list as it is
    // now.
    spawner->SpawnPosLocations = {&Child("Fixed0")};   // Fixed1 left the walkable ground
    for (int i = 1; i < 4; ++i) {
        spawner->SpawnEnemy(false);
        EXPECT_EQ(At(i), Child("Fixed0").position()) << i;
    }
}

TEST_F(EnemyInstiateTest, AZeroSpawnAmountCreatesNothing) {
    StartSpawner();
    spawner->SpawnNewWave(Wave(0), Poses(LevelObjectives::_spawnOrder::Linear, {"Spawn0"}));
    // Two seconds were enough for three enemies in the near-player test above, so an enemy created
    // by mistake would have appeared.
    Run(2);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(EnemyInstiateTest, TheTemplatePoolFollowsTheWavesFilter) {
    StartSpawner();
    using K = LevelObjectives::_killType;
    using U = EnemyScripttable::_unitType;
    using A = EnemyScripttable::_attackType;
    struct Case { K kill; U unit; A attack; std::vector<std::string> pool; };
    const Case cases[] = {
        {K::BigZombies, U::GroundUnit, A::Bullets, {"prefabs/big.json"}},   // the kind wins over the unit
        {K::Any, U::Any, A::Bullets, {"prefabs/small.json", "prefabs/big.json", "prefabs/bat.json"}},
        {K::Any, U::FlyingUnit, A::Bullets, {"prefabs/big.json", "prefabs/bat.json"}},
        {K::Any, U::Any, A::Rockets, {"prefabs/big_rocket.json"}},
        {K::ZombieBoss, U::Any, A::Bullets, {}},
    };
    for (const Case& c : cases) {
        LevelObjectives::_enemyDatas filter;
        filter.KillType = c.kill;
        filter.UnitType = c.unit;
        filter.AttackType = c.attack;
        // The same spawner serves all cases, so each call must replace the pool. If it appended,
        // the second case would hold big.json twice.
        spawner->CreateEnemyPrefabList(filter);
        std::vector<std::string> pool;
        for (auto& p : spawner->EnemyPrefabs) pool.push_back(p->assetPath);
        EXPECT_EQ(pool, c.pool);
    }
}

TEST_F(EnemyInstiateTest, ADeadEnemyIsForgottenAndRemovedThreeSecondsLaterListedOrNot) {
    StartSpawner();
    spawner->SpawnNewWave(Wave(2), Poses(LevelObjectives::_spawnOrder::Linear, {"Spawn0", "Spawn1"}));
    Run(1.1f);
    ASSERT_EQ(Alive(), 2);
    // Taken before RemoveAllEnemies, which empties the spawner's list. A Ref turns false once its
    // object is destroyed, which is how the test sees the removal.
    Ref<GameObject> first = spawner->ActiveEnemies[0], second = spawner->ActiveEnemies[1];
    spawner->RemoveAllEnemies();
    EXPECT_TRUE(first) << "forgetting does not touch the enemies";
    LogCapture log;
    spawner->RemoveEnemy(second.Get());
    EXPECT_EQ(log.Count("RemoveEnemy"), 1);
    // 2.9 s and then 0.2 s more bracket the delay of 3 s. The first enemy was forgotten but never
    // passed to RemoveEnemy, so it outlives both.
    Run(2.9f);
    EXPECT_TRUE(second);
    Run(0.2f);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
}

} // namespace
