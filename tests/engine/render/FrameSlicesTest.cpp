// A software rasteriser gets the frame in slices so its threads draw while the rest is still
// being submitted. Slices must change nothing a player sees, and only software rasterisers
// may get them: a GPU wants one submission a frame.
#include "OffscreenRender.h"

#include <epoxy/gl.h>

TEST(FrameSlices, OnlySoftwareRasterisersAreSliced) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Google SwiftShader", true},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlRenderer::IsSoftwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "(none)");
}

class FrameSlicesImage : public OffscreenRender {};

TEST_F(FrameSlicesImage, SlicesChangeNoPixelOfTheStressScene) {
    Start(320, 180);
    if (IsSkipped()) return;
    ASSERT_TRUE(engine->LoadSceneNow("render_stress"));
    for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60.0f);
    GlRenderer* gl = render->renderer();
    ASSERT_NE(gl, nullptr);
    bool software = GlRenderer::IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Slices are for a software rasteriser whose threads could not be pinned one to a core.
    EXPECT_EQ(gl->sliceTriangles(), software && gl->pinnedRasterThreads() == 0 ? GlRenderer::kSoftwareSliceTriangles : 0);

    // Time stands still (dt 0), so both frames show the same moment.
    gl->SetSliceTriangles(2000);
    Capture(0);
    std::vector<uint8_t> sliced = pixels;
    const GlRenderer::Stats s = *render->stats();
    EXPECT_GE(s.flushes, s.triangles / 2000 - 1) << "a slice of about 2000 triangles at a time";
    EXPECT_LE(s.flushes, s.triangles / 2000);
    EXPECT_GT(s.flushes, 3) << "the scene is heavy enough for several slices (" << s.triangles << " triangles)";

    gl->SetSliceTriangles(0);
    Capture(0);
    EXPECT_EQ(render->stats()->flushes, 0);
    EXPECT_EQ(render->stats()->triangles, s.triangles);
    ASSERT_EQ(pixels.size(), sliced.size());
    size_t differ = 0;
    for (size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != sliced[i];
    EXPECT_EQ(differ, 0u) << "slicing the frame changed what is drawn";
}
