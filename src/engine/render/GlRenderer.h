#pragma once
// Draws every enabled camera's view with GL, in rising depth: sky or clear, static batches,
// the other renderers (culled), blob shadows, transparent surfaces, particles. Sun shadows come
// from a shadow map at high quality; the 3D picture is drawn at the quality level's resolution
// scale and stretched to the window.
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuMeshCache.h"
#include "engine/render/RasterThreadPinner.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/StaticBatcher.h"
#include "platform/Render.h"

class Frustum;

class GlRenderer {
public:
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;          // submitted this frame
        int renderersDrawn = 0;
        int renderersCulled = 0;
        int staticBatches = 0;
        int particles = 0;
        int pointLights = 0;
        int flushes = 0;            // slices handed to the rasteriser before the present
        int shaderChanges = 0;      // switches between lit shader variants
        int sceneWidth = 0, sceneHeight = 0;   // the 3D picture's size before it is stretched [px]
    };

    GlRenderer() = default;
    ~GlRenderer();
    bool Init(std::string& error);
    void RenderFrame(int width, int height);
    const Stats& stats() const { return stats_; }
    // Frees the GPU meshes the last frame did not draw.
    void ReleaseMemory() { meshes_.Sweep(frame_, 0); }
    size_t gpuMeshes() const { return meshes_.size(); }
    // A software rasteriser (Mesa's llvmpipe) bins a frame on the submitting thread and starts
    // its raster threads only when the frame is flushed: without a flush they idle while this
    // thread submits, and this thread idles while they draw. Handing them the frame in slices
    // of a few thousand triangles lets both run at once. A GPU, a tiler above all, wants one
    // submission a frame, so only software rasterisers slice (0 = never, the GPU default), and
    // only when their threads could not be pinned one to a core (see RasterThreads).
    static constexpr int kSoftwareSliceTriangles = 4000;
    static bool IsSoftwareRasteriser(const char* glRenderer);
    void SetSliceTriangles(int triangles) { sliceTriangles_ = std::max(0, triangles); }
    int sliceTriangles() const { return sliceTriangles_; }
    // How many of the rasteriser's threads are pinned one to a core (0 on a GPU). Init pins
    // those it finds; each frame looks for the rest until all the rasteriser starts are found,
    // for kRasterThreadLooks looks at most (a rasteriser that starts fewer must not cost a look
    // every frame for ever). Until all are pinned the frame is sliced.
    static constexpr int kRasterThreadLooks = 120;
    int pinnedRasterThreads() const { return rasterPinner_.pinned(); }
    const RasterThreadPinner& rasterThreads() const { return rasterPinner_; }
    // No more looks for raster threads: all were found, or the looks ran out.
    bool rasterThreadsSettled() const { return rasterLooksLeft_ <= 0; }
    // The finished frame in the default framebuffer, top row first, RGBA.
    static void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);

private:
    struct LitUniforms {
        GLint model, normalMat, viewProj, shadowMat, color, sunDir, sunColor, ambSky, ambGround, camPos, fog, emission,
            cutoff, edgeWidth, edgeColor, pointPos, pointColor, pointDir, fogColor, reflect, unlit,
            shadowMode, shadowMap, shadowTexel, tex, hasTex;
    };
    struct QuadVertex {
        float position[3];
        uint8_t color[4];
        float uv[2];
    };
    struct CameraView {
        const Camera* camera;
        Matrix4 view, proj, viewProj;
        Vector3 eye, right, up, forward;
        float drawDistance;
        float pixelsPerUnit;   // on screen, of a length 1 m away (at any distance for an orthographic lens)
        bool orthographic;
        int viewX, viewY, viewWidth, viewHeight;   // the camera's rectangle of the framebuffer [px]
    };
    struct Near {
        float distance;   // from the eye to the renderer's origin [m]
        const MeshRenderer* renderer;
    };
    struct Transparent {
        const MeshRenderer* renderer;
        float distance;
    };

    // Shader variants: which extras a draw needs. Point and spot lights go per pixel
    // (kPointLights) or per vertex (kVertexLights), over exactly as many slots as lights reach
    // the draw (the count less one from kSlotShift up): on a software rasteriser the light loop
    // is most of a vertex's cost, and a draw one fire reaches should not pay for four. A draw
    // no light reaches takes neither. kWorldSpace is for static batches, already in world
    // space with unit normals, so their vertices skip both matrix products.
    enum VariantBits {
        kPointLights = 1, kShadows = 2, kDissolve = 4, kTexture = 8, kVertexLights = 16, kSlotShift = 5,
        kSlotMask = 7 << kSlotShift, kWorldSpace = 256, kVariantCount = 512
    };
    struct LitVariant {
        std::unique_ptr<ShaderProgram> program;
        LitUniforms u{};
        int64_t pass = -1;   // the camera pass whose frame uniforms it holds
        unsigned lightMask = ~0u;   // which of the frame's lights it was last given
        bool failed = false;
    };
    // What every lit draw of one camera shares.
    struct FrameState {
        Matrix4 viewProj{1.0f}, shadowMat{1.0f};
        Vector3 sunDir{0, 1, 0}, sunColor{0}, ambSky{0}, ambGround{0}, camPos{0}, fog{0}, fogColor{0}, reflect{0};
        float shadowTexel = 0;
        int pointCount = 0;
        Vector4 pointPos[8], pointColor[8], pointDir[8];   // pointPos.w is 1 / range
        float pointRange[8] = {};
        bool perPixelLights = false;
        int bits = 0;   // kShadows when this camera has the shadow map
    };
    bool BuildVariant(int bits, std::string& error);
    LitVariant& UseLit(int bits);
    // The frame's lights whose reach overlaps a box, and the variant bits they ask for.
    unsigned LightMask(const Vector3& min, const Vector3& max) const;
    int LightBits(unsigned mask) const;
    // Gives the draw only the lights of its mask.
    void ApplyLights(LitVariant& v, unsigned mask);

    // Cameras that only clear depth (the weapon's, over the world) draw in a thin band of the
    // depth range nearer than every camera before them instead: a software rasteriser pays a
    // full-screen pass for a depth clear, and a depth range costs nothing anywhere.
    static constexpr float kDepthBand = 1.0f / 256.0f;
    struct DepthBand {
        float nearest = 0, farthest = 1;
        bool instead = false;   // replaces the camera's depth clear
    };
    void AssignDepthBands(const std::vector<Camera*>& cameras);
    // One camera's picture, pass by pass in drawing order (GlRendererPasses.cpp).
    void RenderCamera(const Camera& camera, int fbWidth, int fbHeight, bool shadowsReady, bool bandedDepth);
    static CameraView ViewOf(const Camera& camera, int fbWidth, int fbHeight);
    void ClearCamera(const CameraView& v, bool bandedDepth);   // its viewport, scissor and clear
    // The visible renderers near first, the static batches left out, into opaque_ and transparent_.
    void GatherRenderers(const CameraView& v);
    void DrawOpaque(const CameraView& v);
    void DrawStaticBatches(const CameraView& v, const Frustum& frustum);
    void DrawTransparent(const CameraView& v);
    void BuildSkyDome();
    void DrawSky(const CameraView& v);
    void PrepareFrame(const CameraView& v, bool shadowsReady);
    // What a renderer's draw asks of the shader this frame, and which lights reach it.
    struct DrawNeeds {
        Vector3 lo{0}, hi{0};   // world bounds
        float cutoff = 0;       // the dissolve's "_Cutoff"
        unsigned lights = 0;    // mask of the frame's point and spot lights
        GLuint texture = 0;
        int bits = 0;           // shader variant
    };
    struct Opaque {
        const MeshRenderer* renderer;
        DrawNeeds needs;
    };
    DrawNeeds NeedsOf(const MeshRenderer& r);
    void DrawRenderer(const MeshRenderer& r, const CameraView& v, const DrawNeeds& needs);
    // The mesh to draw: the primitive's coarse version when its fine detail is too small to see.
    const Mesh* MeshFor(const MeshRenderer& r, const Vector3& lo, const Vector3& hi, const CameraView& v);
    // Whether detail of `size` metres anywhere in the box spans too few pixels to show.
    static bool TooSmallToSee(const CameraView& v, float size, const Vector3& lo, const Vector3& hi);
    // Counts a draw's triangles toward the current slice, flushing it when it is full.
    void Submitted(int triangles);
    // Pins raster threads that appeared since the last look, and slices the frame until all are.
    void LookForRasterThreads();
    void DrawShadowMap(const Camera& camera);
    void CollectBlobShadows(const CameraView& v, const Frustum& f);
    void CollectParticles(const CameraView& v, bool additive);
    void FlushQuads(const CameraView& v, bool additive);
    void PushQuad(const Vector3& center, const Vector3& ax, const Vector3& ay, const Color& c);
    GLuint Texture(const std::string& path);
    void EnsureSceneTarget(int width, int height);
    void EnsureShadowTarget(int size);

    LitVariant lit_[kVariantCount];
    FrameState frameState_;
    int64_t pass_ = 0;
    ShaderProgram sky_, sun_, quad_, depth_;
    GLint skyViewProj_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skyGround_ = -1, skySunDir_ = -1, skySunColor_ = -1;
    GLint sunViewProj_ = -1, sunDir_ = -1, sunRight_ = -1, sunUp_ = -1, sunColor_ = -1;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    GLint quadViewProj_ = -1, quadAdditive_ = -1, depthModel_ = -1, depthViewProj_ = -1;
    GLuint emptyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    std::vector<QuadVertex> quads_;
    static constexpr int kMaxQuads = 8192;

    GpuMeshCache meshes_;
    std::map<uint64_t, std::shared_ptr<const Mesh>> coarse_;   // by the id of the full mesh
    StaticBatcher batcher_;
    std::map<std::string, GLuint> textures_;
    GLuint whiteTexture_ = 0;

    // The scaled 3D picture.
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    // The sun's shadow map.
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Matrix4 shadowMatrix_{1.0f};

    std::vector<MeshRenderer*> visible_;
    std::vector<Near> nearFirst_;
    std::vector<Transparent> transparent_;
    std::vector<Opaque> opaque_;
    std::vector<const Light*> lights_;
    Stats stats_;
    int64_t frame_ = 0;
    bool firstCamera_ = false;
    std::vector<DepthBand> depthBands_;
    const LitVariant* lastLit_ = nullptr;
    int sliceTriangles_ = 0;
    RasterThreadPinner rasterPinner_;
    int rasterLooksLeft_ = 0;
    int sliceFill_ = 0;
};
