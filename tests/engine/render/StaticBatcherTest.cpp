// The static batcher splits a large static mesh by cell: every triangle is kept once, each
// piece's box holds its own triangles (so it is culled and lit alone), and the draw distance
// still goes by the whole renderers of the cell.
#include <cmath>

#include "OffscreenRender.h"

#include "engine/render/StaticBatcher.h"

class StaticBatcherSplit : public OffscreenRender {};

TEST_F(StaticBatcherSplit, LargeGroundIsSplitIntoCellsWithTightBoxes) {
    Start(320, 180);
    if (IsSkipped()) return;
    GameObject* ground = GameObject::Create("Ground");
    auto* r = ground->AddComponent<MeshRenderer>();
    PrimitiveDesc plane;
    plane.shape = PrimitiveShape::Plane;
    plane.size = Vector3(100, 1, 100);
    plane.segments = 20;
    r->SetMesh(Mesh::Primitive(plane));
    r->isStatic = true;
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition(Vector3(30, 0, 30));
    auto* rr = rock->AddComponent<MeshRenderer>();
    PrimitiveDesc box;
    box.shape = PrimitiveShape::Box;
    rr->SetMesh(Mesh::Primitive(box));
    rr->isStatic = true;
    engine->Step(1.0f / 60.0f);

    StaticBatcher batcher;
    ASSERT_TRUE(batcher.Update());
    EXPECT_TRUE(batcher.IsBatched(r));
    EXPECT_TRUE(batcher.IsBatched(rr));
    // 100 m over 24 m cells: tens of ground pieces (a cell of each triangle's centre), and the
    // rock's own batch; before, the whole ground was one draw.
    EXPECT_GE(batcher.batches().size(), 17u);
    int triangles = 0;
    Vector3 groundLo, groundHi;
    r->GetWorldBounds(groundLo, groundHi);
    for (const auto& b : batcher.batches()) {
        triangles += b.triangles;
        EXPECT_LE(b.max.x - b.min.x, StaticBatcher::kCellSize + 100.0f / 20.0f + 1e-3f) << "a piece's box is wider than its cell";
        EXPECT_LE(b.max.z - b.min.z, StaticBatcher::kCellSize + 100.0f / 20.0f + 1e-3f);
        // The reach box holds the whole renderers the piece came from.
        EXPECT_LE(b.reachMin.x, b.min.x);
        EXPECT_GE(b.reachMax.x, b.max.x);
        if (b.triangles != 12) {
            EXPECT_FLOAT_EQ(b.reachMin.x, groundLo.x);
            EXPECT_FLOAT_EQ(b.reachMax.z, groundHi.z);
        }
    }
    EXPECT_EQ(triangles, 20 * 20 * 2 + 12) << "every triangle lands in exactly one batch";
    EXPECT_FALSE(batcher.Update()) << "nothing changed, nothing rebuilt";
}

TEST_F(StaticBatcherSplit, RoundedRocksStayWholeAndKeepAFarCopy) {
    Start(320, 180);
    if (IsSkipped()) return;
    // A rock across the line between two cells, and a plain box with no far version.
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition(Vector3(StaticBatcher::kCellSize, 0, 5));
    rock->transform().SetLocalScale(Vector3(2, 2, 2));
    auto* rr = rock->AddComponent<MeshRenderer>();
    rr->primitive.shape = PrimitiveShape::RoundedBox;
    rr->primitive.size = Vector3(3, 1, 1);
    rr->primitive.radius = 0.15f;
    rr->isStatic = true;
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition(Vector3(-40, 0, -40));
    auto* cr = crate->AddComponent<MeshRenderer>();
    cr->primitive.shape = PrimitiveShape::Box;
    cr->isStatic = true;
    engine->Step(1.0f / 60.0f);

    StaticBatcher batcher;
    ASSERT_TRUE(batcher.Update());
    ASSERT_EQ(batcher.batches().size(), 2u) << "the rock is not split at the cell line";
    int withFarCopy = 0;
    for (const auto& b : batcher.batches()) {
        if (b.triangles == 588) {
            ++withFarCopy;
            EXPECT_NE(b.coarse.vao, 0u);
            EXPECT_EQ(b.coarseTriangles, 108);
            // Twice the depth of the bevel across the corner, at the rock's scale.
            EXPECT_NEAR(b.detail, 2 * 0.15f * (1 - std::cos(3.14159265f / 4)) * 2, 1e-5f);
        } else {
            EXPECT_EQ(b.triangles, 12);
            EXPECT_EQ(b.coarse.vao, 0u) << "a cell with nothing to simplify keeps no second copy";
        }
    }
    EXPECT_EQ(withFarCopy, 1);
}

TEST_F(StaticBatcherSplit, RendererDrawsTheFarVersionOnlyWhenItsCornersAreTooSmallToSee) {
    Start(320, 180);
    if (IsSkipped()) return;
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    struct Case {
        const char* what;
        bool isStatic;
        float distance;
        int triangles;
    };
    // 180 pixels high at 60 degrees: the far version of a 0.2 m corner is 3 pixels off the
    // round 6 m away.
    const Case cases[] = {
        {"moving, near", false, 4, 588},
        {"moving, far", false, 40, 108},
        {"static, near", true, 4, 588},
        {"static, far", true, 40, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* box = GameObject::Create("Box");
        box->transform().SetPosition(Vector3(0, 0, c.distance));
        auto* r = box->AddComponent<MeshRenderer>();
        r->primitive.shape = PrimitiveShape::RoundedBox;
        r->primitive.radius = 0.2f;
        r->isStatic = c.isStatic;
        engine->Step(1.0f / 60.0f);
        EXPECT_EQ(render->stats()->triangles, c.triangles);
        Destroy(box);
        engine->Step(1.0f / 60.0f);
    }
}

TEST_F(StaticBatcherSplit, NearAndFarRocksOfOneCellGoTheirOwnWays) {
    Start(320, 180);
    if (IsSkipped()) return;
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->transform().SetPosition(Vector3(2, 0, -3));
    // Both in the ground's 24 m cell, in detail cells of their own: one 3 m away, one 19 m.
    for (float z : {0.0f, 16.0f}) {
        GameObject* rock = GameObject::Create("Rock");
        rock->transform().SetPosition(Vector3(2, 0, z));
        auto* r = rock->AddComponent<MeshRenderer>();
        r->primitive.shape = PrimitiveShape::RoundedBox;
        r->primitive.radius = 0.2f;
        r->isStatic = true;
    }
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(render->stats()->triangles, 588 + 108) << "the near rock round, the far one bevelled";
}
