// The static batcher splits a large static mesh by cell: every triangle is kept once, each
// piece's box holds its own triangles (so it is culled and lit alone), and the draw distance
// still goes by the whole renderers of the cell.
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
