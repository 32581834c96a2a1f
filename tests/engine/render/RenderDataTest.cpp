// Render components as plain data, headless: materials and their named parameters, primitive
// meshes, culling, quality levels.
#include <cmath>
#include <gtest/gtest.h>

#include "engine/render/PrimitiveBuilder.h"
#include "engine/render/VisibilityCuller.h"
#include "support/EngineFixture.h"
#include "platform/Render.h"

// Checks render components without a window, by comparing what was loaded or built with numbers
// worked out by hand. Tests that need the engine start it themselves, with "none" where plain
// components are enough and "render" where the quality levels must be set up at start. JSON inputs
// are written first, because startup, scene loading and mesh loading read them from the temporary
// directory. The screen size and the quality settings are static and outlive a single test, so the
// fixture sets the size before each one, and tests that alter the levels without starting the
// render module reset them.
class RenderData : public EngineFixture {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
    }
};

// A and B name one material file and C carries its material inline, so the test can tell sharing
// from copying. Pointer equality shows the sharing, and a write through MaterialInstance() must
// then reach A alone.
TEST_F(RenderData, MaterialNamedFloatsAndPerRendererInstances) {
    WriteFile("materials/zombie.json", R"({ "color": "#5a6b4a", "floats": { "_Cutoff": 0, "_EdgeWidth": 0.1 } })");
    WriteFile("scenes/two.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "primitive": { "shape": "Capsule" }, "material": "materials/zombie.json" } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "primitive": { "shape": "Capsule" }, "material": "materials/zombie.json" } ] },
        { "name": "C", "components": [ { "type": "MeshRenderer", "material": { "color": [1, 0, 0], "floats": { "_Cutoff": 0.25 } } } ] } ] })");
    StartEngine({"none"}, TempDir());
    ASSERT_TRUE(engine->LoadSceneNow("two")) << engine->lastLoadError();
    auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
    auto* c = GameObject::Find("C")->GetComponent<MeshRenderer>();
    EXPECT_EQ(a->material, b->material) << "a material file is shared";
    EXPECT_FLOAT_EQ(a->material->GetFloat("_EdgeWidth"), 0.1f);
    EXPECT_FLOAT_EQ(c->material->GetFloat("_Cutoff"), 0.25f);
    EXPECT_FLOAT_EQ(c->material->GetFloat("_Never"), 0) << "an unset parameter reads 0";
    EXPECT_FALSE(c->material->HasProperty("_Never"));
    // One zombie dissolving leaves the other whole.
    uint32_t before = a->MaterialInstance().version();
    // Reading the version above already went through MaterialInstance(), so A has its own copy by
    // now. The later comparison is therefore between two versions of that copy and shows that a
    // write raises the number.
    a->MaterialInstance().SetFloat("_Cutoff", 0.6f);
    EXPECT_NE(a->material, b->material);
    EXPECT_FLOAT_EQ(a->MaterialInstance().GetFloat("_Cutoff"), 0.6f);
    EXPECT_FLOAT_EQ(b->material->GetFloat("_Cutoff"), 0);
    EXPECT_GT(a->MaterialInstance().version(), before);
    Material& m = c->MaterialInstance();
    m.SetColor("_Color", Color(0, 1, 0));
    // The emission colour is set by name here but read back from the emission field below, so both
    // must reach the same value.
    m.SetColor("_EmissionColor", Color(1, 1, 0));
    EXPECT_EQ(m.GetColor("_Color"), Color(0, 1, 0));
    EXPECT_EQ(m.emission, Color(1, 1, 0));
    LogCapture log;
    // An unknown colour name is reported in the log instead of being dropped silently. The capture
    // has to exist before this call to hold the message.
    m.SetColor("_Tint", Color::Black());
    EXPECT_TRUE(log.Contains("_Tint"));
}

TEST_F(RenderData, BrokenMaterialAndMeshFilesNameTheFileAndField) {
    // Two separate faults: text where _Cutoff needs a number, and the unknown key "shine". Both
    // must appear in the one error.
    WriteFile("materials/bad.json", R"({ "color": "#5a6b4a", "floats": { "_Cutoff": "high" }, "shine": 1 })");
    // Three vertices allow the indices 0 to 2, so 5 points past the end.
    WriteFile("meshes/bad.json", R"({ "vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 5] })");
    WriteFile("scenes/bad.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "material": "materials/bad.json" } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "mesh": "meshes/bad.json" } ] } ] })");
    StartEngine({"none"}, TempDir());
    // One failed load has to report the faults of both files, so loading may not stop at the first
    // broken one.
    EXPECT_FALSE(engine->LoadSceneNow("bad"));
    const std::string& e = engine->lastLoadError();
    EXPECT_NE(e.find("materials/bad.json"), std::string::npos) << e;
    EXPECT_NE(e.find("_Cutoff"), std::string::npos) << e;
    EXPECT_NE(e.find("shine"), std::string::npos) << e;
    EXPECT_NE(e.find("meshes/bad.json"), std::string::npos) << e;
    EXPECT_NE(e.find("index 5"), std::string::npos) << e;
}

TEST_F(RenderData, VertexColouredMeshFromData) {
    // Colours come in both accepted spellings, hex text and a list of three numbers. The file
    // gives no normals, so they must come from the winding: with b - a = (0,1,0) and c - a =
    // (1,0,0) the cross product is (0,0,-1).
    WriteFile("meshes/tri.json", R"({ "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2],
                                       "colors": ["#ff0000", "#00ff00", [0, 0, 1]] })");
    StartEngine({"none"}, TempDir());
    std::string error;
    auto mesh = Mesh::LoadAsset("meshes/tri.json", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(mesh->colors[0], Color(1, 0, 0));
    EXPECT_EQ(mesh->colors[2], Color(0, 0, 1));
    // Wound so that cross(b - a, c - a) is the outside: here -Z, toward a viewer at z < 0.
    EXPECT_NEAR(mesh->normals[0].z, -1, 1e-5f);
    EXPECT_EQ(Mesh::LoadAsset("meshes/tri.json", error), mesh) << "cached by path";
}

TEST_F(RenderData, PrimitivesFitTheirSizeAndFaceOutward) {
    StartEngine({"none"});
    const PrimitiveShape shapes[] = {PrimitiveShape::Box,      PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Cone,   PrimitiveShape::RoundedBox};
    for (PrimitiveShape shape : shapes) {
        PrimitiveDesc d;
        d.shape = shape;
        // Each axis has a different size, so a builder that swaps two axes fails the bounds checks
        // below.
        d.size = {2, 3, 1};
        d.segments = 16;
        d.radius = 0.2f;
        auto m = Mesh::Build(d);
        SCOPED_TRACE(static_cast<int>(shape));
        ASSERT_GT(m->triangleCount(), 0);
        std::string error;
        EXPECT_TRUE(m->Validate(error)) << error;
        EXPECT_NEAR(m->boundsMax.x - m->boundsMin.x, 2, 0.05f);
        EXPECT_NEAR(m->boundsMax.y - m->boundsMin.y, 3, 0.05f);
        EXPECT_NEAR(m->boundsMax.z - m->boundsMin.z, 1, 0.05f);
        // Closed shapes around the origin: every face normal points away from the centre.
        int inward = 0;
        // The index list holds three entries per triangle, hence the step of 3.
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            Vector3 c = (m->vertices[m->triangles[t]] + m->vertices[m->triangles[t + 1]] + m->vertices[m->triangles[t + 2]]) / 3.0f;
            // The first corner's normal stands for the face, and the triangle's centre, taken from
            // the origin, gives the outward direction. The small negative limit forgives rounding.
            if (glm::dot(m->normals[m->triangles[t]], c) < -1e-4f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    PrimitiveDesc plane;
    plane.shape = PrimitiveShape::Plane;
    plane.size = {10, 0, 10};
    plane.segments = 4;
    auto p = Mesh::Build(plane);
    // 4 segments a side make 4 x 4 squares of two triangles each, which is 32.
    EXPECT_EQ(p->triangleCount(), 32);
    EXPECT_NEAR(p->normals[0].y, 1, 1e-5f);
    // The same description is one shared mesh.
    EXPECT_EQ(Mesh::Primitive(plane), Mesh::Primitive(plane));
    PrimitiveDesc hills = plane;
    hills.shape = PrimitiveShape::HeightField;
    hills.size.y = 2;
    // 4 segments a side need 5 x 5 = 25 samples. Index 12 is row 2, column 2, the centre of that
    // grid.
    hills.heights.assign(25, 0.0f);
    hills.heights[12] = 1.5f;   // the middle sample
    auto h = Mesh::Build(hills);
    // The peak comes out at the sample's own 1.5 although size.y is 2, so samples are heights and
    // not fractions of the size.
    EXPECT_NEAR(h->boundsMax.y, 1.5f, 1e-5f);
}

TEST_F(RenderData, CullingKeepsWhatTheCameraCanSeeWithinDrawDistance) {
    StartEngine({"none"});
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    // Clears bit 8 and leaves the other layers visible. The Weapon box stands straight ahead on
    // layer 8, so the mask alone can hide it.
    cam->cullingMask = ~(1 << 8);
    auto box = [](const char* name, Vector3 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->primitive.shape = PrimitiveShape::Box;
        return r;
    };
    MeshRenderer* ahead = box("Ahead", {0, 0, 10});
    box("Behind", {0, 0, -10});
    // 40 to the side at 10 ahead is about 76 degrees off the view's axis, well outside the picture
    // though close enough to draw.
    box("FarLeft", {-40, 0, 10});
    box("Weapon", {0, 0, 2}, 8);
    MeshRenderer* edge = box("Edge", {0, 0, 110});     // within the medium level's 120 m
    box("TooFar", {0, 0, 130});
    std::vector<MeshRenderer*> seen;
    EXPECT_EQ(VisibilityCuller::Collect(*cam, seen), 2);
    EXPECT_EQ(seen, (std::vector<MeshRenderer*>{ahead, edge}));
    QualitySettings::SetQualityLevel(0);   // low: 70 m
    // The same vector is passed again without clearing it. Expecting a single entry shows that
    // Collect replaces the old contents.
    VisibilityCuller::Collect(*cam, seen);
    EXPECT_EQ(seen, std::vector<MeshRenderer*>{ahead});
    ahead->SetEnabled(false);
    EXPECT_EQ(VisibilityCuller::Collect(*cam, seen), 0);
    // The level is static, so the low setting would otherwise carry over into later tests.
    QualitySettings::ResetToDefaults();
}

TEST_F(RenderData, QualityLevels) {
    StartEngine({"render"});   // headless: the null backend still sets the levels up
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::current().shadows, ShadowQuality::Blob);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::current().shadows, ShadowQuality::ShadowMap);
    LogCapture log;
    QualitySettings::SetQualityLevel(3);
    // Three levels make 0 to 2 the valid indices, and the refused call must leave the earlier
    // choice of 2 standing.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "a level outside the list changes nothing";
    EXPECT_TRUE(log.Contains("no quality level 3"));
    QualitySettings::SetQualityLevel(0);
    EXPECT_LT(QualitySettings::current().resolutionScale, 1.0f);
    EXPECT_LT(QualitySettings::current().particleBudget, QualitySettings::levels()[2].particleBudget);
}

TEST_F(RenderData, QualityLevelsFromData) {
    WriteFile("data/quality.json", R"({ "levels": [ { "name": "Potato", "shadows": "None", "particleBudget": 20 },
                                                     { "name": "Fine", "shadows": "ShadowMap", "resolutionScale": 7 } ],
                                        "default": 0 })");
    StartEngine({"render"}, TempDir());
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Potato", "Fine"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::levels()[1].resolutionScale, 1.0f) << "clamped to its range";
    // The first engine goes away before the file is rewritten, so the second start reads the new
    // text.
    engine.reset();
    WriteFile("data/quality.json", R"({ "levels": [ { "name": "X", "shadows": "Sometimes" } ] })");
    LogCapture log;
    StartEngine({"render"}, TempDir());
    EXPECT_TRUE(log.Contains("data/quality.json"));
    EXPECT_TRUE(log.Contains("shadows"));
    // Three names, not two, also shows that the levels of the earlier good file did not linger.
    EXPECT_EQ(QualitySettings::names().size(), 3u) << "a broken file keeps the built-in levels";
}

// The world's picture on tall screens: medium keeps 1280x720 whole and draws a phone's 1080
// lines at 720; low's own scale still holds where the limit asks for less; high has no limit.
TEST_F(RenderData, SceneScaleLimitsTheLinesOfTallScreens) {
    QualitySettings::ResetToDefaults();
    const auto& levels = QualitySettings::levels();
    struct Case {
        int level, screenHeight;
        float scale;
    } cases[] = {
        {1, 720, 1.0f}, {1, 1080, 720.0f / 1080}, {1, 1440, 0.5f}, {1, 600, 1.0f},
        {0, 720, 0.75f}, {0, 1080, 720.0f / 1080}, {0, 900, 0.75f},
        {2, 1080, 1.0f}, {2, 2160, 1.0f},
    };
    // The scale is the smaller of the level's own scale and 720 over the screen's lines. Low at
    // 1080 gives min(0.75, 0.667) = 0.667, but at 900 the limit is 0.8 and its own 0.75 wins.
    // Medium at 600 would get 1.2 and stays at 1, so a small screen is never drawn larger than
    // itself.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(levels[static_cast<size_t>(c.level)].SceneScale(c.screenHeight), c.scale)
            << levels[static_cast<size_t>(c.level)].name << " at " << c.screenHeight << " lines";
    QualitySettings::SetLevels({{"Tiny", 1.0f, ShadowQuality::None, 512, 10, 50, 0, false, 5}});
    EXPECT_EQ(QualitySettings::levels()[0].maxSceneHeight, 240) << "clamped to its range";
    QualitySettings::ResetToDefaults();
}

TEST_F(RenderData, ScreenshotWithoutAWindowWarns) {
    StartEngine({"render"});
    LogCapture log;
    ScreenCapture::CaptureScreenshot("/tmp/never.png");
    EXPECT_TRUE(log.Contains("no window"));
}

TEST_F(RenderData, FarVersionsHaveFewerTrianglesAndStandWhereTheNearOnesDo) {
    StartEngine({"none"});
    struct Case {
        const char* name;
        PrimitiveShape shape;
        int segments, rings;
        float radius;
        int fine, coarse;   // triangles; equal when the shape has no far version
    };
    // The counts follow from the sides and rings. A sphere has 2 x sides x (rings - 1) triangles:
    // 2 x 12 x 7 = 168 near, and 2 x 6 x 3 = 36 with both halved. A cylinder has 4 per side, so 24
    // sides give 96 and 12 give 48. Sides stop at 4, which is why the small sphere goes from 6 to
    // 4 and the square cylinder keeps its 16.
    const Case cases[] = {
        {"rounded box", PrimitiveShape::RoundedBox, 12, 8, 0.2f, 588, 108},
        {"unrounded box", PrimitiveShape::RoundedBox, 12, 8, 0.0f, 12, 12},   // a plain box either way
        {"sphere", PrimitiveShape::Sphere, 12, 8, 0, 168, 36},                 // 6 around, 4 rings
        {"small sphere", PrimitiveShape::Sphere, 6, 4, 0, 36, 8},              // down to an octahedron
        {"capsule", PrimitiveShape::Capsule, 8, 6, 0, 96, 16},
        {"cylinder", PrimitiveShape::Cylinder, 24, 8, 0, 96, 48},
        {"cone", PrimitiveShape::Cone, 12, 8, 0, 24, 12},
        {"square cylinder", PrimitiveShape::Cylinder, 4, 8, 0, 16, 16},      // nothing left to halve
        {"box", PrimitiveShape::Box, 12, 8, 0, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrimitiveDesc d;
        d.shape = c.shape;
        d.size = {2, 1.6f, 1.5f};
        d.segments = c.segments;
        d.rings = c.rings;
        d.radius = c.radius;
        auto fine = PrimitiveBuilder::Build(d);
        auto coarse = PrimitiveBuilder::Build(d, true);
        EXPECT_EQ(fine->triangleCount(), c.fine);
        EXPECT_EQ(coarse->triangleCount(), c.coarse);
        // A rounded box reports a far version even at radius 0, where both builds have 12
        // triangles. The other shapes report one only if it saves triangles.
        bool has = c.shape == PrimitiveShape::RoundedBox || c.coarse < c.fine;
        EXPECT_EQ(PrimitiveBuilder::HasCoarse(d), has);
        // The detail lost is zero exactly where the far version saves nothing, including the
        // unrounded box that HasCoarse still accepts.
        if (c.coarse < c.fine) EXPECT_GT(PrimitiveBuilder::CoarseDetail(d, Vector3(1)), 0.0f);
        else EXPECT_EQ(PrimitiveBuilder::CoarseDetail(d, Vector3(1)), 0.0f);
        std::string error;
        EXPECT_TRUE(coarse->Validate(error)) << error;
        // Fewer sides round an axis reach the round surface at other angles: never past the
        // shape's own extent.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(coarse->boundsMin[k], -d.size[k] * 0.5f - 1e-5f) << "axis " << k;
            EXPECT_LE(coarse->boundsMax[k], d.size[k] * 0.5f + 1e-5f) << "axis " << k;
        }
        // Equal bottoms and tops keep an object from sinking or hopping when one version replaces
        // the other.
        EXPECT_NEAR(coarse->boundsMin.y, fine->boundsMin.y, 1e-5f) << "the far version stands on the same ground";
        EXPECT_NEAR(coarse->boundsMax.y, fine->boundsMax.y, 1e-5f);
    }
    PrimitiveDesc rock;
    rock.shape = PrimitiveShape::RoundedBox;
    // With this radius the loss is 2 x 0.1 x (1 - cos 45°), about 0.059, and the scale of -3
    // counts as 3, giving about 0.176.
    rock.radius = 0.1f;
    // What the far version loses, twice the depth of a bevel across a 0.1 m corner, grows with
    // the largest scale, whatever its sign.
    EXPECT_NEAR(PrimitiveBuilder::CoarseDetail(rock, Vector3(1, -3, 2)), 2 * 0.1f * (1 - std::cos(3.14159265f / 4)) * 3, 1e-5f);
    // A round shape loses the depth of its far version's flats: more when it is bigger or coarser.
    PrimitiveDesc ball;
    ball.shape = PrimitiveShape::Sphere;
    ball.size = Vector3(1);
    ball.segments = 16;
    ball.rings = 10;
    float lost = PrimitiveBuilder::CoarseDetail(ball, Vector3(1));
    // Halving gives 8 sides and 5 rings. The sides lose 1 - cos 22.5°, about 0.076, and the rings
    // 1 - cos 18°, about 0.049; the larger loss counts.
    EXPECT_NEAR(lost, 2 * 0.5f * (1 - std::cos(3.14159265f / 8)), 1e-4f);   // 8 sides round, deeper than 5 rings' flats
    EXPECT_NEAR(PrimitiveBuilder::CoarseDetail(ball, Vector3(2)), 2 * lost, 1e-5f);
    ball.segments = 8;
    ball.rings = 4;
    // Now 4 sides remain, and 1 - cos 45° is about 0.29, well above the 0.076 before.
    EXPECT_GT(PrimitiveBuilder::CoarseDetail(ball, Vector3(1)), lost);
}
