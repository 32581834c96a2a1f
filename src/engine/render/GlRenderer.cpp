/*
 * Draws the scene with OpenGL: RenderFrame fills a shadow map when one is wanted, then draws the
 * cameras in order, into the window or into a smaller target stretched over it at the end. Init
 * must have succeeded first, because the plain lit shader it builds is what a surface falls back
 * on when its own variant fails. Other lit variants, textures and off-screen targets are made on
 * first need and released in the destructor. UseLit, LightBits and ApplyLights share a cache that
 * compares pass and light mask so that uniforms are sent again when they change. With a software
 * rasteriser, Submitted also cuts the frame into slices.
 */
#include "engine/render/GlRenderer.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/ContentFiles.h"
#include "engine/render/Frustum.h"
#include "engine/render/PrimitiveBuilder.h"
#include "engine/render/RasterThreads.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/GlDraw.h"
#include "engine/render/VisibilityCuller.h"
#include "platform/Debug.h"

using namespace GlDraw;

// Needs the GL context still current. A name of 0 means the object was not made, and skipping
// those avoids GL calls for things that never existed.
GlRenderer::~GlRenderer() {
    // A path whose image could not be read is kept with texture 0, which owns nothing.
    for (auto& [path, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyIbo_) glDeleteBuffers(1, &skyIbo_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    if (quadIbo_) glDeleteBuffers(1, &quadIbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// Searches for a part of the string because drivers add details around the name: "llvmpipe (256
// bits)" matches. The search is case-sensitive, and a null string counts as hardware.
bool GlRenderer::IsSoftwareRasteriser(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string r(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// To be called after each draw call. Once a slice is full, glFlush hands the queued work over so
// that rasterising can start while submission goes on. With slices of 1000 triangles, draws of
// 600, 300 and 200 flush after the third, and the next slice starts from 0, not from the 100 left
// over.
void GlRenderer::Submitted(int triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
    // Zero turns slicing off; LookForRasterThreads sets it once all raster threads are pinned.
    if (sliceTriangles_ <= 0) return;
    sliceFill_ += triangles;
    if (sliceFill_ < sliceTriangles_) return;
    glFlush();
    sliceFill_ = 0;
    ++stats_.flushes;
}

// Needs a current GL context. The first shader that fails to build ends it with false and `error`
// set, before the buffers and the white texture are made.
bool GlRenderer::Init(std::string& error) {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (IsSoftwareRasteriser(name)) {
        // Raster threads one to a core; where they cannot be pinned, slices let them overlap
        // the submission at least (pinned, slices measured slower: the submitting thread
        // then shares its core with a raster thread the whole frame).
        std::vector<int> cores = RasterThreads::AllowedCores();
        // The name cannot be null here, as IsSoftwareRasteriser answers false for null. The other
        // software rasterisers get slices without a pinner being set up for them.
        if (std::string(name).find("llvmpipe") != std::string::npos)
            rasterPinner_ = RasterThreadPinner("llvmpipe-", RasterThreadPinner::LlvmpipeThreads(std::getenv("LP_NUM_THREADS"),
                                                                                               static_cast<int>(cores.size())),
                                               cores);
        // Slicing is the starting state even for llvmpipe, and stays until every thread is found
        // pinned.
        sliceTriangles_ = kSoftwareSliceTriangles;
        // Must be set before the first look below, which returns at once when no looks are left.
        rasterLooksLeft_ = kRasterThreadLooks;
        // A raster thread names itself when it first runs, and a finished frame has run them
        // all: one cleared frame waited for lets the first look find every one of them.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
        LookForRasterThreads();
    }
    // The plain variant is wanted at once; the others on first use.
    if (!BuildVariant(0, error)) return false;
    if (!sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!sun_.Build("sun", shaders::kSunVertex, shaders::kSunFragment, error)) return false;
    if (!quad_.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment, error)) return false;
    if (!depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    // Uniform locations are fixed once a program is linked, so they are fetched here once instead
    // of by name at each draw.
    skyViewProj_ = sky_.Uniform("uViewProj");
    skyZenith_ = sky_.Uniform("uZenith");
    skyHorizon_ = sky_.Uniform("uHorizon");
    skyGround_ = sky_.Uniform("uGround");
    skySunDir_ = sky_.Uniform("uSunDir");
    skySunColor_ = sky_.Uniform("uSunColor");
    sunViewProj_ = sun_.Uniform("uViewProj");
    sunDir_ = sun_.Uniform("uSunDir");
    sunRight_ = sun_.Uniform("uSunRight");
    sunUp_ = sun_.Uniform("uSunUp");
    sunColor_ = sun_.Uniform("uSunColor");
    quadViewProj_ = quad_.Uniform("uViewProj");
    quadAdditive_ = quad_.Uniform("uAdditive");
    depthModel_ = depth_.Uniform("uModel");
    depthViewProj_ = depth_.Uniform("uViewProj");

    // A core profile needs a vertex array bound even for a draw that reads no vertex buffer.
    glGenVertexArrays(1, &emptyVao_);
    BuildSkyDome();
    // One dynamic buffer of quads, with its index pattern made once.
    quads_.reserve(kMaxQuads * 4);
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Each quad is two triangles sharing the diagonal from corner 0 to corner 2: quad 1 starts at
    // vertex 4 and gives 4, 5, 6, 4, 6, 7. Indices are 16 bits wide, so kMaxQuads must not exceed
    // 16384, whose last corner is 65535.
    std::vector<uint16_t> idx;
    idx.reserve(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<uint16_t>(b + k));
    }
    glGenBuffers(1, &quadIbo_);
    // The index buffer binding is recorded in the bound vertex array, so quadVao_ must be bound at
    // this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    // Each pointer call remembers the buffer now bound to GL_ARRAY_BUFFER, so quadVbo_ must stay
    // bound through all three. The locations have to agree with the inputs of the quad shader.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    // Unbound so that a later index buffer binding does not replace the one kept in quadVao_.
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Turns the bits into #define lines for the one lit shader source and stores the program in
// lit_[bits]. Point lights with shadows and a slot field of 2, for example, give POINT_LIGHTS,
// LIGHT_SLOTS 3 and SHADOWS.
bool GlRenderer::BuildVariant(int bits, std::string& error) {
    LitVariant& v = lit_[bits];
    std::string defines;
    if (bits & kPointLights) defines += "#define POINT_LIGHTS\n";
    if (bits & kVertexLights) defines += "#define VERTEX_LIGHTS\n";
    // The field holds the slot count less one, so 0 means one slot and 7 means eight. The line is
    // written even for variants without lights, which get LIGHT_SLOTS 1.
    defines += "#define LIGHT_SLOTS " + std::to_string(((bits & kSlotMask) >> kSlotShift) + 1) + "\n";
    if (bits & kWorldSpace) defines += "#define WORLD_SPACE\n";
    if (bits & kShadows) defines += "#define SHADOWS\n";
    if (bits & kDissolve) defines += "#define DISSOLVE\n";
    if (bits & kTexture) defines += "#define TEXTURE\n";
    v.program = std::make_unique<ShaderProgram>();
    if (!v.program->Build("lit", shaders::kLitVertex, shaders::kLitFragment, error, defines)) {
        // With no program and `failed` set, UseLit falls back to the plain variant and does not
        // compile this one again at every draw.
        v.program.reset();
        v.failed = true;
        return false;
    }
    const ShaderProgram& p = *v.program;
    // The values fill the struct by position, so this order must follow the order of its fields; a
    // swapped pair would send data to the wrong uniform.
    v.u = {p.Uniform("uModel"),      p.Uniform("uNormalMat"),  p.Uniform("uViewProj"),   p.Uniform("uShadowMat"),
           p.Uniform("uColor"),      p.Uniform("uSunDir"),     p.Uniform("uSunColor"),   p.Uniform("uAmbSky"),
           p.Uniform("uAmbGround"),  p.Uniform("uCamPos"),     p.Uniform("uFog"),        p.Uniform("uEmission"),
           p.Uniform("uCutoff"),     p.Uniform("uEdgeWidth"),  p.Uniform("uEdgeColor"),
           p.Uniform("uPointPos"),   p.Uniform("uPointColor"), p.Uniform("uPointDir"),   p.Uniform("uFogColor"),
           p.Uniform("uReflect"),    p.Uniform("uUnlit"),      p.Uniform("uShadowMode"), p.Uniform("uShadowMap"),
           p.Uniform("uShadowTexel"), p.Uniform("uTex"),       p.Uniform("uHasTex")};
    return true;
}

// Makes the variant for `bits` the program in use, building it on first need, and returns the one
// really in use, which is the plain variant when the build failed. Callers must set further
// uniforms through the returned variant, not through the one they asked for.
GlRenderer::LitVariant& GlRenderer::UseLit(int bits) {
    LitVariant* v = &lit_[bits];
    if (!v->program && !v->failed) {
        std::string error;
        if (!BuildVariant(bits, error)) Debug::LogError("render: " + error + " (drawing those surfaces plainly)");
    }
    if (!v->program) v = &lit_[0];   // the extras are lost, the surface is not
    // Compared after the fallback, so two failed variants in a row, both drawn plainly, count as
    // one shader change.
    if (v != lastLit_) {
        ++stats_.shaderChanges;
        lastLit_ = v;
    }
    // Has to come before the uniform calls below, which act on the program in use.
    v->program->Use();
    // Uniform values stay with their program, so a variant that draws fifty surfaces in a pass
    // receives the shared ones once. pass_ must therefore change whenever frameState_ does, or
    // variants would keep the previous camera's values.
    if (v->pass != pass_) {
        // First use in this camera's pass: give it the shared values.
        const FrameState& f = frameState_;
        const LitUniforms& u = v->u;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, glm::value_ptr(f.shadowMat));
        SetVec3(u.sunDir, f.sunDir);
        SetVec3(u.sunColor, f.sunColor);
        SetVec3(u.ambSky, f.ambSky);
        SetVec3(u.ambGround, f.ambGround);
        SetVec3(u.camPos, f.camPos);
        SetVec3(u.fog, f.fog);
        SetVec3(u.fogColor, f.fogColor);
        // The shadow map is read from texture unit 1 and the surface's own texture from unit 0;
        // code that binds them must use the same units.
        glUniform1i(u.shadowMap, 1);
        glUniform1i(u.tex, 0);
        glUniform2f(u.shadowTexel, f.shadowTexel, f.shadowTexel);
        // At most eight lights fit, so no real mask has all bits set, and the next ApplyLights
        // cannot mistake the previous pass's lights for its own.
        v->lightMask = ~0u;   // none given yet
        v->pass = pass_;
    }
    return *v;
}

// Sets bit i when the sphere of point light i reaches the box, by measuring from the light to the
// nearest point of the box. For a box from 0 to 2 on each axis and a light at (5, 1, 1), that
// point is (2, 1, 1), 3 away: a range of 4 reaches it, a range of 3 just misses. A light inside
// the box has distance 0.
unsigned GlRenderer::LightMask(const Vector3& min, const Vector3& max) const {
    const FrameState& f = frameState_;
    unsigned mask = 0;
    for (int i = 0; i < f.pointCount; ++i) {
        Vector3 c(f.pointPos[i]);
        if (glm::length(glm::clamp(c, min, max) - c) < f.pointRange[i]) mask |= 1u << i;
    }
    return mask;
}

// Chooses the variant bits for a set of lights: mask 1011 in binary has three lights, so the slot
// field becomes 2. An empty mask must leave early, since a count of -1 would spill into the other
// bits.
int GlRenderer::LightBits(unsigned mask) const {
    if (!mask) return 0;
    int bits = frameState_.perPixelLights ? kPointLights : kVertexLights;
    return bits | ((std::popcount(mask) - 1) << kSlotShift);
}

// Packs the chosen lights together, so that mask 1010 in binary puts lights 1 and 3 into slots 0
// and 1. `v` must be the variant UseLit just returned. Comparing masks is enough because UseLit
// forgets the mask at each new pass, when the lights' values may differ.
void GlRenderer::ApplyLights(LitVariant& v, unsigned mask) {
    if (mask == v.lightMask) return;
    v.lightMask = mask;
    if (!mask) return;
    const FrameState& f = frameState_;
    // Room for eight lights, so frameState_.pointCount must not be larger.
    Vector4 pos[8], col[8], dir[8];
    int n = 0;
    for (int i = 0; i < f.pointCount; ++i)
        if (mask & (1u << i)) {
            pos[n] = f.pointPos[i];
            col[n] = f.pointColor[i];
            dir[n] = f.pointDir[i];
            ++n;
        }
    // The variant has exactly n slots.
    glUniform4fv(v.u.pointPos, n, glm::value_ptr(pos[0]));
    glUniform4fv(v.u.pointColor, n, glm::value_ptr(col[0]));
    glUniform4fv(v.u.pointDir, n, glm::value_ptr(dir[0]));
}

// Loads an image on first request and answers later ones from textures_. Failures are remembered
// as 0 too, so an unreadable file is read and warned about once, not every frame. Callers must
// expect 0.
GLuint GlRenderer::Texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    int w = 0, h = 0, n = 0;
    std::string bytes, error;
    unsigned char* pixels = nullptr;
    if (ContentFiles::ReadText(path, bytes, error))
        pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                       &w, &h, &n, 4);
    GLuint tex = 0;
    if (!pixels) {
        // An empty `error` is taken to mean that the file was read but could not be decoded, and
        // the decoder's own reason is given instead.
        Debug::LogWarning("render: texture \"" + path + "\" could not be read (" +
                          (error.empty() ? std::string("not a readable image: ") + stbi_failure_reason() : error) +
                          "); drawing without it");
    } else {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The decoder was asked for four channels whatever the file holds, so each row is a
        // multiple of four bytes long, as GL's default unpack alignment expects.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Must follow the upload of level 0, from which the smaller levels are made; the minifying
        // filter below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        stbi_image_free(pixels);
    }
    textures_[path] = tex;
    return tex;
}

// Gives sceneFbo_ the wanted size, keeping the same GL names and replacing their storage when the
// size changes. Renderbuffers are enough because the picture is blitted, not sampled. The
// framebuffer gets bound only when something changed, so the caller binds it itself.
void GlRenderer::EnsureSceneTarget(int width, int height) {
    if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    sceneWidth_ = width;
    sceneHeight_ = height;
}

// Works like EnsureSceneTarget, but with a depth texture, since the lit shaders have to sample it.
void GlRenderer::EnsureShadowTarget(int size) {
    if (shadowFbo_ && size == shadowSize_) return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Only level 0 exists, while GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Without clamping, a lookup beyond one edge would wrap round and pick up shadows from the
    // opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // Depth only: no colour is written or read.
    GLenum none = GL_NONE;
    // This setting is stored in the bound framebuffer, so making it once here is enough. The list
    // form is the one GLES has as well.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

// Spends one of a limited number of looks for raster threads, the first from Init and then one per
// frame. It ends when Update reports completion or the looks run out, and logs the result once.
void GlRenderer::LookForRasterThreads() {
    if (rasterLooksLeft_ <= 0) return;
    --rasterLooksLeft_;
    bool wasWhole = rasterPinner_.allPinned();
    bool complete = rasterPinner_.Update();
    // Touched only when the pinned state flips: slicing goes off when all threads become pinned
    // and comes back if that stops being true.
    if (rasterPinner_.allPinned() != wasWhole) sliceTriangles_ = rasterPinner_.allPinned() ? 0 : kSoftwareSliceTriangles;
    if (!complete && rasterLooksLeft_ > 0) return;
    // Makes later frames return at the top, also when the search completed early.
    rasterLooksLeft_ = 0;
    const RasterThreadPinner& p = rasterPinner_;
    if (p.expected() == 0) return;
    std::string counts = std::to_string(p.pinned()) + " of " + std::to_string(p.expected()) + " raster threads";
    if (p.allPinned())
        Debug::Log("render: " + counts + " pinned one to a core over " + std::to_string(p.cores().size()) + " cores");
    else
        Debug::Log("render: " + counts + " pinned (" + std::to_string(p.seen()) + " appeared); the frame is drawn in slices");
}

// Draws all cameras and leaves the finished picture in the window's framebuffer; presenting it is
// up to the caller.
void GlRenderer::RenderFrame(int width, int height) {
    ++frame_;
    LookForRasterThreads();
    stats_ = {};
    sliceFill_ = 0;   // the present flushes whatever is left
    lastLit_ = nullptr;
    const QualityLevel& q = QualitySettings::current();
    // Must run before the shadow map, which draws the batches and skips the renderers that are in
    // them.
    batcher_.Update();
    stats_.staticBatches = static_cast<int>(batcher_.batches().size());

    glEnable(GL_DEPTH_TEST);
    // Equal depths pass too, so a fragment exactly at the cleared value of 1 is still drawn.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind so that their outward side is clockwise on screen in our left-handed axes.
    glFrontFace(GL_CW);

    const auto& cameras = Camera::allCameras();
    bool shadowsReady = false;
    if (q.shadows == ShadowQuality::ShadowMap) {
        Light* sun = Light::Sun();
        // One map serves the whole frame, placed for the first camera that does more than clear
        // depth. The test of `sun` here is also what lets DrawShadowMap use it unchecked.
        for (auto* c : cameras)
            if (sun && sun->shadows && c->clearFlags != CameraClearFlags::DepthOnly) {
                DrawShadowMap(*c);
                shadowsReady = true;
                break;
            }
    }

    const float sceneScale = q.SceneScale(height);
    // The margin treats a scale that is 1 but for rounding as full size. At 0.75, a 1920 by 1080
    // window is drawn at 1440 by 810; the minimum of 1 below keeps a tiny window from asking for
    // an empty target.
    bool scaled = sceneScale < 0.999f;
    int fbw = width, fbh = height;
    if (scaled) {
        fbw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale)));
        fbh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale)));
        EnsureSceneTarget(fbw, fbh);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, fbw, fbh);
        // glClear obeys the scissor box and the depth mask, so both are reset before it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    stats_.sceneWidth = fbw;
    stats_.sceneHeight = fbh;
    firstCamera_ = !scaled;   // a scaled picture was cleared above, the window's screen by the window
    AssignDepthBands(cameras);
    for (size_t i = 0; i < cameras.size(); ++i) {
        const DepthBand& band = depthBands_[i];
        glDepthRangef(band.nearest, band.farthest);   // the float form is the one GLES has
        RenderCamera(*cameras[i], fbw, fbh, shadowsReady, band.instead);
        firstCamera_ = false;
    }
    // The depth range is global state; left on a camera's band it would squeeze the next frame's
    // shadow map as well.
    glDepthRangef(0, 1);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Colour alone is copied, as GL allows linear filtering for nothing else here; the
        // window's depth buffer does not receive the scene's depth.
        glBlitFramebuffer(0, 0, fbw, fbh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Puts back plain state for whatever draws next. The next frame's shadow pass also relies on
    // the scissor test being off, as it clears without turning it off itself.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (frame_ % 600 == 0) meshes_.Sweep(frame_, 600);
}

// Draws the depth of the shadow casters as the sun sees them and leaves the matching matrix in
// shadowMatrix_. The shadow framebuffer stays bound, so RenderFrame binds its own target
// afterwards.
void GlRenderer::DrawShadowMap(const Camera& camera) {
    const QualityLevel& q = QualitySettings::current();
    const Light* sun = Light::Sun();
    EnsureShadowTarget(q.shadowMapSize);
    // The light shines along its local +Z, so the negated direction points towards the sun.
    Vector3 toSun = -(sun->transform().rotation() * Vector3(0, 0, 1));
    // With a radius of 28 m the centre lies 16.8 m ahead of the camera, spending more of the map
    // on what is in view than on what is behind.
    Vector3 center = camera.transform().position() + camera.transform().forward() * (kShadowRadius * 0.6f);
    // lookAt breaks down when `up` is parallel to the view direction, so a sun within about 18
    // degrees of the vertical uses Z instead.
    Vector3 up = std::abs(toSun.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4 view = glm::lookAt(center + toSun * 80.0f, center, up);
    // Snap the square to whole texels so shadow edges do not crawl as the camera moves.
    float texel = 2 * kShadowRadius / static_cast<float>(shadowSize_);
    // The world origin serves as a fixed reference point. With a map of 1024 a texel is 56 / 1024,
    // about 0.0547 m; an origin at x = 0.10 is 1.83 texels, rounds to 2, and the view shifts by
    // about 0.0094 m. The shift is applied after the view, so it acts along the map's own axes.
    Vector4 origin = view * Vector4(0, 0, 0, 1);
    Vector3 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y, 0);
    view = glm::translate(Matrix4(1.0f), snap) * view;
    // The eye is 80 m from the centre, so depths 1 to 180 cover casters from 79 m on the sun's
    // side to 100 m beyond it.
    Matrix4 proj = glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 1.0f, 180.0f);
    shadowMatrix_ = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);   // thin walls and open meshes still cast
    depth_.Use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    // Culling uses the sun's volume and not the camera's, because something out of view can still
    // throw a shadow into it.
    Frustum f(shadowMatrix_);
    Matrix4 identity(1.0f);
    for (auto& b : batcher_.batches()) {
        if (!b.castShadows || !f.Intersects(b.min, b.max)) continue;
        // Batches are drawn with an identity matrix because their vertices are already in world
        // space.
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(identity));
        glBindVertexArray(b.mesh.vao);
        glDrawElements(GL_TRIANGLES, b.mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        Submitted(b.triangles);
    }
    for (auto* r : MeshRenderer::All()) {
        // Batched renderers were drawn above, and layers this camera does not show cast no shadow.
        if (!r->castShadows || batcher_.IsBatched(r) || !VisibilityCuller::InMask(camera.cullingMask, r->gameObject().layer))
            continue;
        const Mesh* m = r->sharedMesh();
        if (!m || (r->material && r->material->transparent)) continue;
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        if (!f.Intersects(lo, hi)) continue;
        const GpuMesh& g = meshes_.Get(*m, frame_);
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(r->transform().localToWorldMatrix()));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        Submitted(m->triangleCount());
    }
    // Restores the culling that RenderFrame switched on for the cameras that follow.
    glEnable(GL_CULL_FACE);
}

// Splits the depth range between cameras so that one that clears only depth can draw in a nearer
// band instead of clearing. If kDepthBand were 0.1, a full-clear camera followed by two depth-only
// ones would get 0.2 to 1, 0.1 to 0.2 and 0 to 0.1. The result has one band per camera, in the
// same order.
void GlRenderer::AssignDepthBands(const std::vector<Camera*>& cameras) {
    depthBands_.assign(cameras.size(), DepthBand{});
    // A camera that keeps the depth of those before it (Nothing) must see it as they wrote it.
    for (auto* c : cameras)
        if (c->clearFlags == CameraClearFlags::Nothing) return;
    // From the last camera back: each one that only clears depth takes the next band nearer the
    // eye than the cameras before it, up to the one that clears everything.
    int chain = 0;
    // The index is tested before it is lowered, so three cameras are visited as 2, 1, 0 and an
    // empty list ends at once, without the unsigned value wrapping.
    for (size_t i = cameras.size(); i-- > 0;) {
        DepthBand& b = depthBands_[i];
        b.nearest = static_cast<float>(chain) * kDepthBand;
        bool depthOnly = cameras[i]->clearFlags == CameraClearFlags::DepthOnly;
        b.farthest = depthOnly ? b.nearest + kDepthBand : 1.0f;
        b.instead = depthOnly;
        // A camera that clears everything wipes what came before it, so earlier cameras can start
        // again from the nearest band.
        chain = depthOnly ? chain + 1 : 0;
    }
}
// Returns the window's picture as tightly packed RGBA, top row first. It has to be called before
// the frame is presented, since the back buffer's content is undefined after a swap.
void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up; pictures run top-down.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in: with a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
}
