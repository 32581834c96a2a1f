// Moving renderers are drawn grouped by the shader they need, near to far within a group: a
// software rasteriser rebuilds its pipeline at every change of shader.
#include "OffscreenRender.h"

class DrawOrder : public OffscreenRender {};

TEST_F(DrawOrder, RenderersThatShareAShaderAreDrawnTogether) {
    Start(160, 90);
    if (IsSkipped()) return;
    GameObject::Create("Cam")->AddComponent<Camera>();
    // Ten boxes in a row down the view, every other one dissolving (a shader of its own), so a
    // strict near-to-far order would change shader at every box.
    for (int i = 0; i < 10; ++i) {
        GameObject* box = GameObject::Create("Box");
        box->transform().SetPosition(Vector3(0.0f, 0.0f, 4.0f + 3.0f * static_cast<float>(i)));
        auto* r = box->AddComponent<MeshRenderer>();
        r->primitive.shape = PrimitiveShape::Box;
        if (i % 2) r->MaterialInstance().SetFloat("_Cutoff", 0.2f);
    }
    engine->Step(1.0f / 60.0f);
    const GlRenderer::Stats& s = *render->stats();
    EXPECT_EQ(s.renderersDrawn, 10);
    EXPECT_EQ(s.shaderChanges, 2) << "one change into each shader, not one a box";
}
