/*
 * Checks the static scene queries (rays, sphere casts, overlap and touch tests) against small
 * worlds built in code. A test places colliders, lets the physics world catch up with the objects
 * through a step or a sync where that matters, then compares names, distances, points and normals
 * with values worked out from the box sizes. The later tests do the same for colliders made from
 * triangle and height data, including data that must be refused. The trigger and auto-sync
 * switches are static members of Physics, so a test that sets them changes how its own later
 * queries behave.
 */
#include <algorithm>

#include "engine/physics/PhysicsTestScene.h"

namespace {
using PhysicsQueryTest = PhysicsScene;
// A layer number, not a mask: queries take it as 1 << kProps, and ~(1 << kProps) means everything
// but this layer.
constexpr int kProps = 8;

// A hit must name three different things correctly: the collider that was struck, the body that
// owns it, and the transform of that body.
TEST_F(PhysicsQueryTest, RaycastReportsTheFirstHit) {
    Ground();
    auto* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({3, 1, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The position is in world space even with a parent, so the lid's top is at 1.5 + 0.5 = 2. The
    // lid has no Rigidbody of its own and belongs to the crate's.
    auto* lid = Box("Lid", {3, 1.5f, 0}, {2, 1, 2}, 0, &crate->transform());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -2, 0}, hit));   // direction need not be unit length
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // Distance is in metres along the ray, 10 - 2 = 8. Counted in multiples of the direction
    // given, which is 2 long, it would be 4.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, lid->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject(), lid);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), &crate->transform());   // the body's object

    // The lid spans x from 2 to 4, so this ray passes it. The ground has no body, and transform()
    // then falls back to the collider's own object.
    ASSERT_TRUE(Physics::Raycast({-3, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());

    // The lid's top is 8 m below the origin, so 7.5 m ends half a metre short.
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit, 7.5f));   // out of reach
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, 0, 0}, hit));          // no direction
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, 1, 0}, hit));
}

// The ray going down meets the zone's top at y = 4, the prop's at 1.5 and the ground at 0, so the
// name that comes back shows which of them were filtered out.
TEST_F(PhysicsQueryTest, LayerMasksAndTriggersDecideWhatRaysSee) {
    Ground();
    Box("Prop", {0, 1, 0}, {1, 1, 1}, kProps);
    auto* zone = Box("Zone", {0, 3, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    engine.Step(0.02f);   // the trigger flag is picked up at the step
    // The global switch counts only with UseGlobal. The third and fourth rows pair Ignore and
    // Collide with the opposite global value to show that an explicit choice wins.
    struct Case {
        int mask;
        QueryTriggerInteraction q;
        bool globalHitsTriggers;
        const char* expected;
    } cases[] = {
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, "Prop"},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, true, "Prop"},
        {Physics::AllLayers, QueryTriggerInteraction::Collide, false, "Zone"},
        {~(1 << kProps), QueryTriggerInteraction::Ignore, true, "Ground"},
        {1 << kProps, QueryTriggerInteraction::Collide, true, "Prop"},
        {1 << 20, QueryTriggerInteraction::Collide, true, ""},
    };
    for (auto& c : cases) {
        Physics::queriesHitTriggers = c.globalHitsTriggers;
        RaycastHit hit;
        // The hit is read only when the cast succeeded; a miss is compared as an empty name.
        bool got = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, c.mask, c.q);
        EXPECT_EQ(got ? hit.gameObject()->name : std::string(), c.expected)
            << "mask " << c.mask << " q " << static_cast<int>(c.q) << " global " << c.globalHitsTriggers;
    }
}

TEST_F(PhysicsQueryTest, RaycastAllIsSortedOncePerColliderAndNonAllocKeepsTheNearest) {
    // Made out of order, so the order found is not the order of creation.
    Box("Far", {0, 1, 20}, {1, 4, 1});
    // Front faces along the ray are at 4.5 (Near), 9.5 (Mid), 14.5 (Wall) and 19.5 (Far).
    Box("Near", {0, 1, 5}, {1, 4, 1});
    Box("Mid", {0, 1, 10}, {1, 4, 1});
    auto* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0, 0, 15});
    auto* mesh = wall->AddComponent<MeshCollider>();
    // The primitive is placed relative to the wall object: its box spans z from 14.5 to 15.5 in
    // the world. The ray crosses two of its faces, yet the collider may appear once only.
    mesh->primitives.push_back({MeshPrimitiveShape::Box, {0, 1, 0}, {0, 0, 0}, {1, 4, 1}, 12});
    mesh->MarkDataChanged();
    engine.Step(0.02f);

    auto all = Physics::RaycastAll({0, 1, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 4u);
    const char* order[] = {"Near", "Mid", "Wall", "Far"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(all[i].gameObject()->name, order[i]);
    EXPECT_NEAR(all[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(all[2].distance, 14.5f, 1e-3f);   // the mesh's front face, not its back face
    EXPECT_NEAR(all[2].normal.z, -1.0f, 1e-4f);

    // Four colliders lie on the ray but the buffer holds two. The return value is the number
    // written, and the ones kept must be the nearest, not the first found.
    RaycastHit two[2];
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1, 0}, {0, 0, 1}, two), 2);
    EXPECT_EQ(two[0].gameObject()->name, "Near");
    EXPECT_EQ(two[1].gameObject()->name, "Mid");
    // A reach of 12 still covers Near at 4.5 and Mid at 9.5; a reach of 7 covers Near alone.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1, 0}, {0, 0, 1}, two, 12), 2);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1, 0}, {0, 0, 1}, two, 7), 1);
}

// The ray starts at the centre of the box, so it must leave through the bottom unreported and go
// on to the ground.
TEST_F(PhysicsQueryTest, RayStartingInsideASolidDoesNotHitIt) {
    Ground();
    Box("Inside", {0, 1, 0}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
}

TEST_F(PhysicsQueryTest, SwitchedOffCollidersAreNotHitAndComeBack) {
    Ground();
    auto* block = Box("Block", {0, 1, 0}, {1, 1, 1});
    auto* col = block->GetComponent<BoxCollider>();
    RaycastHit hit;
    // Casts afresh on each call, so every check below sees the state left by the line before it.
    auto first = [&] { return Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit) ? hit.gameObject()->name : std::string(); };
    EXPECT_EQ(first(), "Block");
    // Switching the component or its whole object must show in the very next query, with no step
    // between. Destruction is checked only after a step.
    col->SetEnabled(false);
    EXPECT_EQ(first(), "Ground");
    col->SetEnabled(true);
    EXPECT_EQ(first(), "Block");
    block->SetActive(false);
    EXPECT_EQ(first(), "Ground");
    block->SetActive(true);
    EXPECT_EQ(first(), "Block");
    Destroy(block);
    engine.Step(0.02f);
    EXPECT_EQ(first(), "Ground");
}

// Queries look at the poses the physics world holds, not at the transforms. The test goes through
// three ways to bring them up to date: an explicit sync, a step, and the automatic sync.
TEST_F(PhysicsQueryTest, MovedCollidersAreSeenAfterTheStepOrASync) {
    auto* block = Box("Block", {0, 1, 0}, {1, 1, 1});
    RaycastHit hit;
    block->transform().SetPosition({5, 1, 0});
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));   // as of the last step
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
    block->transform().SetPosition({9, 1, 0});
    engine.Step(0.02f);
    EXPECT_TRUE(Physics::Raycast({9, 10, 0}, {0, -1, 0}, hit));
    // From here a query syncs by itself: the block moves and is found with neither a step nor a
    // SyncTransforms call.
    Physics::autoSyncTransforms = true;
    block->transform().SetPosition({-4, 1, 0});
    EXPECT_TRUE(Physics::Raycast({-4, 10, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsQueryTest, SphereCastHitsAtTheTravelDistanceAndSkipsWhatItStartsIn) {
    Ground();
    // A player-like capsule; the ground test casts a sphere from inside it.
    auto* player = GameObject::Create("Player");
    player->transform().SetPosition({0, 1, 0});
    player->AddComponent<CapsuleCollider>();
    player->AddComponent<Rigidbody>()->freezeRotation = true;
    engine.Step(0.02f);
    RaycastHit hit;
    // The sphere's lowest point starts about 0.5 m above the ground, so a reach of 0.51 just gets
    // there. The capsule around the start must not count as a hit, or a ground test would always
    // find the player.
    ASSERT_TRUE(Physics::SphereCast(player->transform().position(), 0.5f, {0, -1, 0}, hit, 0.51f, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    // The sphere's underside starts at 2.5 and the capsule's top is near 2, so a travel of 0.4
    // stops before the gap of 0.5 is closed.
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, hit, 0.4f));   // the capsule top is 1 m below

    Box("Wall", {0, 1, 6}, {4, 2, 1});
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject()->name, "Wall");
    EXPECT_NEAR(hit.distance, 5.0f, 0.02f);   // the wall face at 5.5, less the radius
    EXPECT_NEAR(hit.point.z, 5.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // Starting above the player this time, the cast reports the capsule as well, nearest first.
    // The wall is 5.5 m off to the side and stays out.
    auto all = Physics::SphereCastAll({0, 3, 0}, 0.5f, {0, -1, 0}, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "Player");
    EXPECT_EQ(all[1].gameObject()->name, "Ground");
    RaycastHit one[1];
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 3, 0}, 0.5f, {0, -1, 0}, one, 10, ~1), 0);   // everything is on layer 0
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsEachColliderOnceInHandleOrder) {
    Ground();
    auto* a = Box("A", {2, 0.5f, 0}, {1, 1, 1}, kProps);
    auto* b = Ball("B", {-2, 0.5f, 0});
    auto* zone = Box("Zone", {0, 0.5f, 2}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Far", {20, 0.5f, 0}, {1, 1, 1});
    // A body with two colliders: both are reported.
    auto* twin = Box("Twin", {0, 0.5f, -2}, {0.5f, 0.5f, 0.5f});
    twin->AddComponent<Rigidbody>()->isKinematic = true;
    Box("TwinChild", {0.5f, 0.5f, -2}, {0.5f, 0.5f, 0.5f}, 0, &twin->transform());
    engine.Step(0.02f);

    // The ground counts too, as its top is only 0.5 m below the centre. Far's nearest face is 19.5
    // m away.
    auto found = Physics::OverlapSphere({0, 0.5f, 0}, 3);
    std::vector<std::string> names;
    for (auto* c : found) names.push_back(c->gameObject().name);
    // Names are sorted only to compare the set found; the order of the result itself is checked
    // separately below.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Ground", "Twin", "TwinChild", "Zone"}));
    // Orders by slot, then by generation for handles that share a slot.
    auto byHandle = [](Collider* x, Collider* y) {
        Handle p = x->GetHandle(), q = y->GetHandle();
        return p.slot != q.slot ? p.slot < q.slot : p.generation < q.generation;
    };
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), byHandle));

    Collider* buffer[2];
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 3, buffer, 1 << kProps), 1);
    EXPECT_EQ(buffer[0], a->GetComponent<BoxCollider>());
    // Without A and the trigger zone four colliders remain (B, Ground, Twin, TwinChild), so 2 is
    // the size of the buffer, not the number of matches.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 3, buffer, ~(1 << kProps), QueryTriggerInteraction::Ignore), 2);
    EXPECT_TRUE(Physics::CheckSphere({-2, 0.5f, 0}, 0.1f, Physics::AllLayers));
    EXPECT_FALSE(Physics::CheckSphere({-2, 3, 0}, 0.5f, Physics::AllLayers));
    // This small sphere lies wholly inside the zone, its underside 0.4 m above the ground, so the
    // trigger setting alone decides the answer.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, 2}, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 2}, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    (void)b;
}

// Triangle winding decides which side of a mesh can be hit, so the generated faces are checked
// first as data and then by casting rays at them.
TEST_F(PhysicsQueryTest, MeshPrimitivesFaceOutwardsAndRampsSlope) {
    auto* level = GameObject::Create("Level");
    level->transform().SetPosition({0, 0, 0});
    auto* mesh = level->AddComponent<MeshCollider>();
    mesh->primitives = {
        {MeshPrimitiveShape::Box, {0, 0.5f, 0}, {0, 45, 0}, {2, 1, 2}, 12},
        {MeshPrimitiveShape::Ramp, {10, 1, 0}, {0, 0, 0}, {2, 2, 4}, 12},
        {MeshPrimitiveShape::Cylinder, {-10, 1, 0}, {0, 0, 0}, {2, 2, 2}, 16},
        {MeshPrimitiveShape::Quad, {0, 0, 10}, {0, 0, 0}, {4, 1, 4}, 12},
    };
    mesh->MarkDataChanged();
    std::vector<Vector3> v;
    std::vector<int> idx;
    mesh->GetTriangles(v, idx);
    ASSERT_EQ(idx.size() % 3, 0u);
    // Every face of the closed solids points away from its centre.
    Vector3 centres[] = {{0, 0.5f, 0}, {10, 0.67f, 0.67f}, {-10, 1, 0}};
    // Triangles come in the order of the primitives: 12 for the box, 8 for the ramp (two ends and
    // three quads), then 4 for each of the cylinder's 16 segments, 84 in all. The quad comes last
    // and is left out because it encloses nothing.
    size_t closedTriangles = 12 + 8 + 16 * 4;
    for (size_t t = 0; t < closedTriangles; ++t) {
        Vector3 a = v[static_cast<size_t>(idx[3 * t])], b = v[static_cast<size_t>(idx[3 * t + 1])],
                c = v[static_cast<size_t>(idx[3 * t + 2])];
        Vector3 centre = t < 12 ? centres[0] : t < 20 ? centres[1] : centres[2];
        // The cross product gives the facing from the winding. Its dot product with the line from
        // the solid's centre to the triangle's middle is positive when the face looks outwards.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << "triangle " << t;
    }
    engine.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));   // the ramp's middle: half its height
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // The ramp climbs 2 m over z from -2 to 2, so at 1.9 its height is 2 × 3.9 / 4 = 1.95.
    ASSERT_TRUE(Physics::Raycast({10, 10, 1.9f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.95f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, -5, 10}, {0, 1, 0}, hit, 10)) << "a floor is one-sided";
    ASSERT_TRUE(Physics::Raycast({-10, 1, 5}, {0, 0, -1}, hit));
    // The tolerance allows for the flat sides: with 16 segments the middle of a side is about 0.02
    // m inside the true radius of 1.
    EXPECT_NEAR(hit.point.z, 1.0f, 0.05f);
}

// SampleHeight and the collision surface must agree between the samples too, which needs both to
// split a grid cell into the same two triangles.
TEST_F(PhysicsQueryTest, TerrainIsHitAtItsSampledHeight) {
    auto* land = GameObject::Create("Land");
    land->transform().SetPosition({-10, 2, -10});
    auto* terrain = land->AddComponent<TerrainCollider>();
    terrain->size = {20, 20};
    terrain->resolutionX = 3;
    terrain->resolutionZ = 3;
    // Nine samples, 10 m apart, cover x and z from -10 to 10. The cell with corners 0, 1, 2 and 4
    // is not flat: its middle is 2 along one diagonal and 1.5 along the other, so a different
    // split would show.
    terrain->heights = {0, 1, 0, 2, 4, 1, 0, 3, 0};
    terrain->MarkDataChanged();
    engine.Step(0.02f);
    Vector3 probes[] = {{0, 0, 0}, {-3, 0, 4}, {6, 0, -2}, {-9, 0, 9}, {9.5f, 0, 9.5f}};
    for (auto& p : probes) {
        float expected = 0;
        ASSERT_TRUE(terrain->SampleHeight(p, expected));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 50, 0), {0, -1, 0}, hit)) << p.x << "," << p.z;
        EXPECT_NEAR(hit.point.y, expected, 1e-3f) << p.x << "," << p.z;
    }
    float h = 0;
    EXPECT_TRUE(terrain->SampleHeight({0, 0, 0}, h));
    EXPECT_FLOAT_EQ(h, 6.0f);   // the centre sample, 4 above the object
    // Past the edge at x = 10 there is no height to sample, and a ray finds nothing there either.
    EXPECT_FALSE(terrain->SampleHeight({15, 0, 0}, h));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({15, 50, 0}, {0, -1, 0}, hit));
}

// Refused shapes must be named in the log by component, object and field, and must leave nothing
// behind that a ray could hit.
TEST_F(PhysicsQueryTest, BadShapeDataIsReportedWithTheField) {
    LogCapture log;
    auto* land = GameObject::Create("Land");
    auto* terrain = land->AddComponent<TerrainCollider>();
    terrain->resolutionX = 4;
    terrain->resolutionZ = 4;
    terrain->heights = {1, 2, 3};
    terrain->MarkDataChanged();
    auto* lump = GameObject::Create("Lump");
    auto* mesh = lump->AddComponent<MeshCollider>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow indices 0 to 2. The entry reported in the log is counted from 0.
    mesh->indices = {0, 2, 5};
    mesh->MarkDataChanged();
    Box("Flat", {0, 0, 0}, {1, 0, 1});
    engine.Step(0.02f);
    EXPECT_TRUE(log.Contains("TerrainCollider on \"Land\": field \"heights\": expected 16 heights"));
    EXPECT_TRUE(log.Contains("MeshCollider on \"Lump\": field \"indices\": entry 2 is 5"));
    EXPECT_TRUE(log.Contains("BoxCollider on \"Flat\": field \"size\": must be above 0"));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, hit));
    // Fixed data is picked up at the next step.
    mesh->indices = {0, 2, 1};
    mesh->MarkDataChanged();
    engine.Step(0.02f);
    // The new order winds the triangle so that it faces up, towards the ray; the point (0.2, 0.2)
    // is inside it.
    EXPECT_TRUE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, hit));
}
} // namespace
