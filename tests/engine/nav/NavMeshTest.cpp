/*
 * Builds small levels out of boxes, bakes navigation meshes from them and checks point sampling,
 * paths, mesh raycasts, error reports and the mesh cache. Most tests add blocks and settings under
 * an inactive level root and then call Open(), which activates it and lets the mesh be built, so
 * everything the first build should see must be in place by then. Later changes are picked up
 * through BuildNow(), and lastBuild() tells whether a mesh was built or came from memory or disk.
 * The last test loads its level from JSON instead and lets an agent walk it.
 */
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavTestLevel.h"

namespace {
using NavMeshTest = NavLevel;

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointOnTheMeshOnly) {
    Ground();
    Block("Pillar", {5, 2, 5}, {4, 4, 4});
    Open();
    NavMeshHit hit;
    // The point floats 0.5 m over the ground, inside the 1 m reach. The 0.06 m tolerances leave
    // room for the mesh lying slightly off the real surface.
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.06f);
    EXPECT_NEAR(hit.position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 0.5f, 0.06f);
    EXPECT_EQ(hit.mask, 1);   // area 0
    EXPECT_FALSE(NavMesh::SamplePosition({1, 1.2f, 1}, hit, 1)) << "further than maxDistance";
    // The pillar covers 3 to 7 on both axes, so from its centre the nearest side is 2 m away and a
    // reach of 1 m finds nothing. The next call's reach of 3 m does get past the side.
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1)) << "inside the pillar's footprint";
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 3));
    // The nearest walkable point lies beyond the pillar's side and the agent radius (its top,
    // walkable too, is 4 m up).
    EXPECT_GE(std::max(std::abs(hit.position.x - 5), std::abs(hit.position.z - 5)), 2.4f);
    EXPECT_FALSE(NavMesh::SamplePosition({60, 0, 0}, hit, 5)) << "off the level";
    // The ground is area 0, bit 0 of the mask. Asking for bit 3 alone rules it out although the
    // point lies on the mesh.
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 1, 1 << 3)) << "not of the areas asked for";
    EXPECT_TRUE(nav().lastBuild().built);
    EXPECT_GT(nav().lastBuild().polygons, 4);
}

TEST_F(NavMeshTest, MeshHeightsStayCloseToTheGroundWhateverItsHeight) {
    // A spawn point is kept when a downward ray's hit has the mesh within 0.1 m.
    for (float top : {0.0f, 0.37f, -2.15f, 3.93f}) {
        // The slab is 1 m thick, so a centre at top - 0.5 puts its upper face exactly at `top`.
        Block("Slab" + std::to_string(top), {0, top - 0.5f, 0}, {20, 1, 20});
        Open();
        // From the second slab on the level is already active and Open() has nothing to switch on,
        // so the build is asked for outright.
        nav().BuildNow();
        RaycastHit ray;
        ASSERT_TRUE(Physics::Raycast({2, top + 10, 3}, {0, -1, 0}, ray));
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(ray.point, hit, 0.1f)) << "ground at " << top;
        EXPECT_NEAR(hit.position.y, top, 0.051f) << "ground at " << top;
        // The old slab must be gone before the next round. After 0.37 comes -2.15, whose ray
        // starts at 7.85 and would meet a leftover slab at 0.37 first.
        Destroy(GameObject::Find("Level/Slab" + std::to_string(top)));
        engine.Step(0.02f);
    }
}

TEST_F(NavMeshTest, PathsGoAroundWallsAndSayWhenTheyFallShort) {
    Ground();
    // The wall spans x from -10 to 10 on ground that reaches 20 m each way, so both ends are open
    // and the path must turn at one of them.
    Block("Wall", {0, 1, 0}, {20, 2, 1});
    Block("Plinth", {-15, 1.5f, 15}, {6, 3, 6});   // too high to climb: an island on top
    Open();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(Flat(path.corners.front(), {0, 0, -5}), 0.0f, 0.01f);
    EXPECT_NEAR(Flat(path.corners.back(), {0, 0, 5}), 0.0f, 0.01f);
    // Around one end of the wall, kept 0.6 m off it (the radius in whole cells): two legs of
    // √(10.6² + 3.9²) and the wall's 2.2 m thickness with the margins.
    EXPECT_NEAR(path.Length(), 24.8f, 0.5f);
    for (auto& c : path.corners) EXPECT_FALSE(std::abs(c.x) < 10 && std::abs(c.z) < 0.5f) << "a corner in the wall";
    // The path has at least three corners, so a buffer of two is filled to its end and the count
    // returned is the buffer's size.
    Vector3 few[2];
    EXPECT_EQ(path.GetCornersNonAlloc(few), 2);

    // The target is on the plinth's top, which no walkable slope joins to the ground. The call
    // still succeeds, but the path is marked partial and ends beside the plinth, more than 2.5 m
    // from its middle.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {-15, 3, 15}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_GT(Flat(path.corners.back(), {-15, 0, 15}), 2.5f);
    // The same path object still holds the partial route, so this also checks that a failed call
    // clears the old corners.
    EXPECT_FALSE(NavMesh::CalculatePath({0, -20, -5}, {0, 0, 5}, path)) << "the start is off the mesh";
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());

    NavMeshHit hit;
    // True means that the line was blocked. The hit lies on the mesh's edge, not on the wall's
    // face at z = -0.5, and its normal points back towards the start.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_NEAR(hit.position.z, -1.0f, 0.2f);   // the wall's face less the agent radius
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    // At x = -12 the line passes 2 m beyond the wall's end and stays clear.
    EXPECT_FALSE(NavMesh::Raycast({-12, 0, -5}, {-12, 0, 5}, hit));
}

TEST_F(NavMeshTest, NotWalkableSourcesAndAreasShapeTheMesh) {
    Ground();
    // The slab's top is only 0.02 m above the ground, so its area, not its height, is what keeps
    // it out of the mesh.
    Block("Lava", {0, 0.01f, 0}, {6, 0.02f, 6}, 1);   // flat, but marked not walkable
    Block("Mud", {10, 0.01f, 10}, {6, 0.02f, 6}, 3);
    Open();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f, ~(1 << 3)));
    NavMeshPath path;
    // The mud covers 7 to 13 on both axes, right across the straight 12 m line. Skirting its edge
    // takes two legs of √(3² + 3²) and 6 m along the side, about 14.5 m, so a length over 13 shows
    // a real detour.
    ASSERT_TRUE(NavMesh::CalculatePath({10, 0, 4}, {10, 0, 16}, ~(1 << 3), path));
    EXPECT_GT(path.Length(), 13.0f) << "the path keeps off the mud";
}

TEST_F(NavMeshTest, BadSettingsAreReportedAndReplaced) {
    LogCapture log;
    Ground();
    // Both values are out of range and are set before Open(), so the first build meets them. A
    // mesh still has to come out of it.
    surface->settings.cellSize = 0;
    surface->settings.agentMaxSlope = 120;
    Open();
    EXPECT_TRUE(NavMesh::IsAvailable());
    EXPECT_TRUE(log.Contains("NavMeshSurface on \"Level\": field \"settings.cellSize\": must be 0.05 to 2 m"));
    EXPECT_TRUE(log.Contains("field \"settings.agentMaxSlope\": must be 0 to 89 degrees"));
}

TEST_F(NavMeshTest, NothingWalkableIsReportedAndQueriesFail) {
    LogCapture log;
    // Creates the root with its surface but no source under it, so the build has nothing to work
    // on.
    Level();
    Open();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10));
    EXPECT_FALSE(NavMesh::IsAvailable());
    EXPECT_TRUE(log.Contains("navigation mesh of NavMeshSurface on \"Level\" not built: no walkable geometry"));
}

// Sizes no level has are refused before Bullet and Recast see them, with the bound in the error;
// the rest of the level still builds.
TEST_F(NavMeshTest, CollidersBeyondTheSizeBoundAreLeftOutWithTheBoundNamed) {
    // The first two boxes are dropped for their size and the ground still gets its mesh. The third
    // is an ordinary 1 m box, but lying 3e9 m away it stretches the area to be built past the cell
    // limit, so that case ends with no mesh.
    struct Case {
        const char* name;
        Vector3 position, size;
        const char* message;
        bool meshBuilt;
    } cases[] = {
        {"huge box", {0, 0, 0}, {1e30f, 1, 1},
         "BoxCollider on \"Level/Block\": field \"size\": reaches 1e+30 m from the object, beyond the bound of 10000 m", true},
        {"endless box", {0, 0, 0}, {1, std::numeric_limits<float>::infinity(), 1},
         "field \"size\": reaches inf m from the object, beyond the bound of 10000 m", true},
        {"far away box", {3e9f, 0, 0}, {1, 1, 1}, "at most 4096 cells a side", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Ground();
        Block("Block", c.position, c.size);
        Open();
        EXPECT_EQ(NavMesh::IsAvailable(), c.meshBuilt);
        EXPECT_TRUE(log.Contains(c.message));
        RaycastHit hit;
        // The ground ends at x = 20, so at x = 100 this ray could only meet the huge box, had it
        // reached physics.
        EXPECT_FALSE(Physics::Raycast({100, 10, 0}, {0, -1, 0}, hit, 20)) << "an oversized collider stays out of physics";
        Destroy(level);
        Run(0.02f);
        // Level() makes a new root only when this is null; otherwise the next case would build on
        // the destroyed one.
        level = nullptr;
    }
}

class NavMeshCacheTest : public NavLevel {
protected:
    // The engine is built in the base's constructor, so its settings must be complete by then.
    // That is why the helpers are static.
    NavMeshCacheTest() : NavLevel(WithDataDir()) {}
    static EngineSettings WithDataDir() {
        EngineSettings s = Settings();
        s.dataDir = Dir().string();
        return s;
    }
    // The running test's name is part of the path, so each test here has its own folder.
    static std::filesystem::path Dir() {
        return std::filesystem::temp_directory_path() /
               ("gs_navcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void SetUp() override {
        std::filesystem::remove_all(Dir());
        // The memory cache is shared by the whole process, and both tests here build the same
        // ground and box. Without this, the second to run could find the first one's mesh in
        // memory.
        NavMeshCache::ClearMemory();
    }
    void TearDown() override { std::filesystem::remove_all(Dir()); }
};

TEST_F(NavMeshCacheTest, SameGeometryComesFromMemoryThenFromDiskAndDamageIsRebuilt) {
    Ground();
    Block("Box", {4, 1, 4}, {2, 2, 2});
    Open();
    ASSERT_TRUE(NavMesh::IsAvailable());
    // A copy, so the later builds can be compared with this first one.
    auto cold = nav().lastBuild();
    EXPECT_FALSE(cold.fromMemory);
    EXPECT_FALSE(cold.fromDisk);
    std::string file = NavMeshCache::FilePath(Dir().string(), cold.key);
    EXPECT_TRUE(std::filesystem::exists(file));

    nav().BuildNow();
    EXPECT_TRUE(nav().lastBuild().fromMemory);
    EXPECT_EQ(nav().lastBuild().key, cold.key);
    EXPECT_EQ(nav().lastBuild().polygons, cold.polygons);

    NavMeshCache::ClearMemory();   // as in a new run
    nav().BuildNow();
    EXPECT_TRUE(nav().lastBuild().fromDisk);
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {8, 0, 8}, path));

    {   // A damaged file is noticed, reported by name and replaced.
        // Opening for both reading and writing keeps the file's contents, so only two bytes
        // change. The enclosing block closes the stream, which puts them on disk before the next
        // build reads the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
        f.put('\x5a');
    }
    // With the mesh still in memory, the build would never open the damaged file.
    NavMeshCache::ClearMemory();
    LogCapture log;
    nav().BuildNow();
    EXPECT_TRUE(log.Contains(file + ": its contents are damaged"));
    EXPECT_FALSE(nav().lastBuild().fromDisk);
    EXPECT_TRUE(nav().lastBuild().built);
    NavMeshCache::ClearMemory();
    nav().BuildNow();
    EXPECT_TRUE(nav().lastBuild().fromDisk) << "rewritten whole";

    // Other geometry, other key: built afresh.
    GameObject::Find("Level/Box")->transform().SetPosition({-4, 1, 4});
    // The key follows the geometry, so moving the box is enough to miss both caches.
    nav().BuildNow();
    EXPECT_NE(nav().lastBuild().key, cold.key);
    EXPECT_FALSE(nav().lastBuild().fromMemory || nav().lastBuild().fromDisk);
}

TEST_F(NavMeshCacheTest, ReloadingTheSameLevelTakesTheMeshFromTheCache) {
    Ground();
    Block("Box", {4, 1, 4}, {2, 2, 2});
    Open();
    ASSERT_TRUE(NavMesh::IsAvailable());
    uint64_t key = nav().lastBuild().key;
    // The level goes away and comes back (a level scene loaded again).
    level->SetActive(false);
    // A frame with the level off, so that the return counts as a new load and not as no change.
    engine.Step(0.02f);
    level->SetActive(true);
    engine.Step(0.02f);
    EXPECT_TRUE(nav().lastBuild().fromMemory);
    EXPECT_EQ(nav().lastBuild().key, key);
}

TEST(NavMeshData, LevelsDescribeSurfacesSourcesAndAgentsByField) {
    auto root = std::filesystem::temp_directory_path() / "gs_nav_data";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["yard"]})";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine reads it.
    std::ofstream(root / "scenes" / "yard.json") << R"({"objects": [
        {"name": "Level", "components": [{"type": "NavMeshSurface", "settings": {"agentRadius": 0.4, "cellSize": 0.25}}],
         "children": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [30, 1, 30]}, {"type": "NavMeshSource"}]},
            {"name": "Crates", "components": [{"type": "NavMeshSource", "includeChildren": true}], "children": [
                {"name": "A", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]}]}
         ]},
        {"name": "Walker", "position": [0, 0, -6], "components": [
            {"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5, "obstacleAvoidanceType": "LowQualityObstacleAvoidance"}]}
    ]})";
    EngineSettings s;
    s.contentDir = root.string();
    s.services = {"physics", "nav"};
    Engine engine(s);
    ASSERT_TRUE(engine.LoadSceneNow("yard")) << engine.lastLoadError();
    auto* surface = GameObject::Find("Level")->GetComponent<NavMeshSurface>();
    EXPECT_FLOAT_EQ(surface->settings.agentRadius, 0.4f);
    // The scene does not give agentHeight, so it must keep its default beside the fields that are
    // given.
    EXPECT_FLOAT_EQ(surface->settings.agentHeight, 2.0f);
    EXPECT_TRUE(NavigationService::Instance()->lastBuild().built);   // at scene load
    auto* agent = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    EXPECT_TRUE(agent->SetDestination({0, 0, 6}));
    // Six seconds. The crate is 10 m wide and in the way, so the walk is at least 16 m, a little
    // over 3 s at speed 5. The agent then halts at its stopping distance of 0.5, hence the bounds
    // just above that.
    for (int i = 0; i < 300; ++i) engine.Step(0.02f);
    EXPECT_LT(agent->remainingDistance(), 0.55f);
    Vector3 p = agent->transform().position();
    EXPECT_LT(glm::length(Vector2(p.x, p.z - 6)), 0.6f);
    std::filesystem::remove_all(root);
}
} // namespace
