// The spawn-point register on a real navigation mesh: a point is offered to the spawner only when
// the ground straight below it is walkable; points over props, over nothing, or already offered
// are left out or kept once.
#include <string>

#include <gtest/gtest.h>

#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/level/SpawnpointRegister.h"
#include "platform/Debug.h"
#include "platform/Navigation.h"
#include "support/EngineFixture.h"

namespace {

// Checks which spawn points the register hands to the spawner, by loading a small JSON yard with a
// real navigation mesh and reading the spawner's list back. The ground's top is at y = 0 and
// reaches from -10 to 10 in x and z; the crate stands on it with its top at y = 3, but is no
// source of the mesh. Load() has to run before a test uses reg. The list changes when
// ToggleObjectOnWalkableGround() runs, so the first tests call it, then compare Offered(). The
// last test builds its own yard, where the points hang under the spawner and move with it.
class SpawnpointRegisterTest : public EngineFixture {
protected:
    // The build list, the enemy list and the scene have to be on disk before LoadSceneNow() reads
    // them. With withSpawner false just the Spawner object is left out; the register and its four
    // points stay as they are.
    void Load(bool withSpawner = true) {
        WriteFile("scenes/build.json", R"({"scenes":["yard"]})");
        WriteFile("data/enemies/list.json", R"({ "Enemies": [] })");
        // The comma after the object is part of this string, so the scene's JSON stays valid when
        // the spawner is left out and the string is empty.
        std::string spawner = withSpawner ? R"({ "name": "Spawner", "components": [ { "type": "EnemyInstiate",
            "My_EnemyList": "data/enemies/list.json" } ] },)" : "";
        WriteFile("scenes/yard.json", R"({ "objects": [
            { "name": "Yard", "components": [ { "type": "NavMeshSurface", "settings": { "agentRadius": 0.4 } } ],
              "children": [
                { "name": "Ground", "position": [0, -0.5, 0],
                  "components": [ { "type": "BoxCollider", "size": [20, 1, 20] }, { "type": "NavMeshSource" } ] } ] },
            { "name": "Crate", "position": [6, 1.5, 6], "components": [ { "type": "BoxCollider", "size": [1, 3, 1] } ] },
            )" + spawner + R"(
            { "name": "OverGround", "position": [2, 5, 2] },
            { "name": "OverCrate", "position": [6, 8, 6] },
            { "name": "OverNothing", "position": [40, 5, 0] },
            { "name": "OverGround2", "position": [-4, 3, -3] },
            { "name": "Register", "components": [ { "type": "SpawnpointRegister",
                "spawnPoint": ["/OverGround", "/OverCrate", "/OverNothing", "/OverGround2"] } ] } ] })");
        StartEngine({"prefs", "physics", "nav"}, TempDir());
        // ASSERT_TRUE can be used in this helper because Load returns void; GoogleTest's fatal
        // checks do not compile in a function that returns a value.
        ASSERT_TRUE(engine->LoadSceneNow("yard"));
        Steps(2);
        reg = GameObject::Find("Register")->GetComponent<SpawnpointRegister>();
    }
    // Reads the list through the spawner's Instance, so the scene needs a spawner. Empty
    // references are skipped and the list's order is kept, which lets a test check order and
    // duplicates in one comparison.
    static std::vector<std::string> Offered() {
        std::vector<std::string> names;
        for (auto& t : EnemyInstiate::Instance->SpawnPosLocations)
            if (t) names.push_back(t->gameObject().name);
        return names;
    }
    // Set by Load() and owned by the scene; it stays null in a test that does not call Load().
    SpawnpointRegister* reg = nullptr;
};

TEST_F(SpawnpointRegisterTest, OnlyPointsOverWalkableGroundAreOfferedInTheirOrder) {
    Load();
    ASSERT_TRUE(NavMesh::IsAvailable());
    ASSERT_TRUE(EnemyInstiate::Instance.Get());
    // Capturing starts after loading, so the count below holds the messages of the first check
    // alone.
    LogCapture log;
    reg->ToggleObjectOnWalkableGround();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"OverGround", "OverGround2"}));
    // Has to be read before the second call, which checks the crate's point again. OverNothing at
    // x = 40 has no surface below it and adds no message.
    EXPECT_EQ(log.Count("Spawn point is not on a NavMesh."), 1);   // the crate's top
    // Asking again keeps each point once.
    reg->ToggleObjectOnWalkableGround();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"OverGround", "OverGround2"}));
}

TEST_F(SpawnpointRegisterTest, APointThatLeavesTheWalkableGroundIsWithdrawn) {
    Load();
    reg->ToggleObjectOnWalkableGround();
    ASSERT_EQ(Offered().size(), 2u);
    // The same place as OverCrate: straight below is now the crate's top at y = 3 instead of the
    // ground.
    GameObject::Find("OverGround")->transform().SetPosition({6, 8, 6});   // now above the crate
    Steps(1);
    reg->ToggleObjectOnWalkableGround();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"OverGround2"}));
}

TEST_F(SpawnpointRegisterTest, WithoutASpawnerItSaysSoAndChangesNothing) {
    Load(false);
    LogCapture log;
    reg->ToggleObjectOnWalkableGround();
    // The message is what can be checked here: Offered() goes through EnemyInstiate::Instance,
    // which this scene does not have.
    EXPECT_TRUE(log.Contains("no EnemyInstiate in the scene"));
}

// The points round the player move with the spawner, which goes to the player before each zombie of
// a wave near the player: one that the move carried past the ground's edge is not used, even though it
// stood over the ground when the wave began.
TEST_F(SpawnpointRegisterTest, AWaveNearThePlayerLeavesOutPointsThatThePlayersMoveCarriedOffTheGround) {
    WriteFile("scenes/build.json", R"({"scenes":["yard"]})");
    WriteFile("prefabs/z.json", R"({ "name": "Z" })");
    WriteFile("data/enemies/z.json", R"({ "EnemyInfo": { "MyType": "SmallZombies", "UnitType": "GroundUnit",
        "FireType": [ { "AttackType": "Bullets", "_Prefab": ["prefabs/z.json"] } ] } })");
    WriteFile("data/enemies/list.json", R"({ "Enemies": ["data/enemies/z.json"] })");
    // The four points are children of the spawner, each 6 m out along one axis and 5 m up, so
    // moving the spawner moves them all. The GameManager object links the player and the register
    // by their paths.
    WriteFile("scenes/yard.json", R"({ "objects": [
        { "name": "Yard", "components": [ { "type": "NavMeshSurface", "settings": { "agentRadius": 0.4 } } ],
          "children": [
            { "name": "Ground", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [20, 1, 20] }, { "type": "NavMeshSource" } ] } ] },
        { "name": "Player", "tag": "Player" },
        { "name": "Spawner", "components": [ { "type": "EnemyInstiate", "My_EnemyList": "data/enemies/list.json" } ],
          "children": [ { "name": "East", "position": [6, 5, 0] }, { "name": "West", "position": [-6, 5, 0] },
                        { "name": "North", "position": [0, 5, 6] }, { "name": "South", "position": [0, 5, -6] } ] },
        { "name": "Register", "components": [ { "type": "SpawnpointRegister",
            "spawnPoint": ["/Spawner/East", "/Spawner/West", "/Spawner/North", "/Spawner/South"] } ] },
        { "name": "GameManager", "components": [ { "type": "GameManager", "FPP_Player": "/Player",
            "SpawnPointRegister": "/Register" } ] } ] })");
    StartEngine({"prefs", "physics", "nav"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow("yard"));
    Steps(2);
    EnemyInstiate* spawner = EnemyInstiate::Instance.Get();
    ASSERT_TRUE(spawner);
    LevelObjectives::_wave wave;
    wave.EnemyData.KillType = LevelObjectives::_killType::SmallZombies;
    // With an amount of 0 the wave creates no zombie by itself; the six counted at the end come
    // from the SpawnEnemy() calls below.
    wave.SpawnData.SpawnAmount = 0;
    wave.SpawnData.SpawnHeight = 5;
    wave.SpawnData.SpawnLoc = LevelObjectives::_spawnLoc::NearPlayer;
    LvLManager::WavePoses poses;
    poses.SpawnOrder = LevelObjectives::_spawnOrder::Linear;
    spawner->SpawnNewWave(wave, poses);   // the player in the middle: all four points over the ground
    ASSERT_EQ(Offered().size(), 4u);
    // With the spawner at x = 7 the east point lies at 7 + 6 = 13, past the edge at 10. West lies
    // at 1, and north and south at x = 7, so three points can still be used.
    GameObject::Find("Player")->transform().SetPosition({7, 0, 0});   // three metres from the east edge
    // Six zombies are more than the four points, so the choice has to come round past the east
    // point's place in the order.
    for (int i = 0; i < 6; ++i) {
        spawner->SpawnEnemy(false);
        // Stops the test before back() is called on an empty list, which would be undefined
        // behaviour.
        ASSERT_FALSE(spawner->ActiveEnemies.empty());
        Vector3 at = spawner->ActiveEnemies.back()->transform().position();
        EXPECT_LE(at.x, 10) << "zombie " << i << " was created past the ground's edge at x = " << at.x;
        // Compares the chosen point itself, so the test also fails if the east point was picked
        // but the zombie ended up inside the edge.
        EXPECT_NE(spawner->SpawnPointPos.Get(), &GameObject::Find("Spawner/East")->transform());
    }
    // Leaving a point out must not cost a zombie: six calls still give six.
    EXPECT_EQ(spawner->ActiveEnemies.size(), 6u);
}

}  // namespace
