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
#include "engine/render/VisibilityCuller.h"
#include "platform/Debug.h"

namespace {
constexpr float kDefaultEdgeWidth = 0.05f;
constexpr float kDefaultGlossiness = 0.3f;
constexpr float kShadowRadius = 28;        // half the side of the sun's shadowed square [m]
constexpr float kBlobShadowDistance = 40;  // blobs further away are not worth their pixels [m]
// A rounded corner narrower than this on screen looks the same as one bevel [px].
constexpr float kCoarseDetailPixels = 3;
constexpr size_t kMaxCoarseMeshes = 256;   // shapes changed in code each frame must not pile up

const Material& MaterialOf(const MeshRenderer& r) {
    static const Material kDefault;   // no material draws white
    return r.material ? *r.material : kDefault;
}
Vector3 Rgb(const Color& c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }
void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
} // namespace

GlRenderer::~GlRenderer() {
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

bool GlRenderer::IsSoftwareRasteriser(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string r(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

void GlRenderer::Submitted(int triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
    if (sliceTriangles_ <= 0) return;
    sliceFill_ += triangles;
    if (sliceFill_ < sliceTriangles_) return;
    glFlush();
    sliceFill_ = 0;
    ++stats_.flushes;
}

bool GlRenderer::Init(std::string& error) {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (IsSoftwareRasteriser(name)) {
        // Raster threads one to a core; where they cannot be pinned, slices let them overlap
        // the submission at least (pinned, slices measured slower: the submitting thread
        // then shares its core with a raster thread the whole frame).
        std::vector<int> cores = RasterThreads::AllowedCores();
        if (std::string(name).find("llvmpipe") != std::string::npos)
            rasterPinner_ = RasterThreadPinner("llvmpipe-", RasterThreadPinner::LlvmpipeThreads(std::getenv("LP_NUM_THREADS"),
                                                                                               static_cast<int>(cores.size())),
                                               cores);
        sliceTriangles_ = kSoftwareSliceTriangles;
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

    glGenVertexArrays(1, &emptyVao_);
    BuildSkyDome();
    // One dynamic buffer of quads, with its index pattern made once.
    quads_.reserve(kMaxQuads * 4);
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    std::vector<uint16_t> idx;
    idx.reserve(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<uint16_t>(b + k));
    }
    glGenBuffers(1, &quadIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

bool GlRenderer::BuildVariant(int bits, std::string& error) {
    LitVariant& v = lit_[bits];
    std::string defines;
    if (bits & kPointLights) defines += "#define POINT_LIGHTS\n";
    if (bits & kVertexLights) defines += "#define VERTEX_LIGHTS\n";
    defines += "#define LIGHT_SLOTS " + std::to_string(((bits & kSlotMask) >> kSlotShift) + 1) + "\n";
    if (bits & kWorldSpace) defines += "#define WORLD_SPACE\n";
    if (bits & kShadows) defines += "#define SHADOWS\n";
    if (bits & kDissolve) defines += "#define DISSOLVE\n";
    if (bits & kTexture) defines += "#define TEXTURE\n";
    v.program = std::make_unique<ShaderProgram>();
    if (!v.program->Build("lit", shaders::kLitVertex, shaders::kLitFragment, error, defines)) {
        v.program.reset();
        v.failed = true;
        return false;
    }
    const ShaderProgram& p = *v.program;
    v.u = {p.Uniform("uModel"),      p.Uniform("uNormalMat"),  p.Uniform("uViewProj"),   p.Uniform("uShadowMat"),
           p.Uniform("uColor"),      p.Uniform("uSunDir"),     p.Uniform("uSunColor"),   p.Uniform("uAmbSky"),
           p.Uniform("uAmbGround"),  p.Uniform("uCamPos"),     p.Uniform("uFog"),        p.Uniform("uEmission"),
           p.Uniform("uCutoff"),     p.Uniform("uEdgeWidth"),  p.Uniform("uEdgeColor"),
           p.Uniform("uPointPos"),   p.Uniform("uPointColor"), p.Uniform("uPointDir"),   p.Uniform("uFogColor"),
           p.Uniform("uReflect"),    p.Uniform("uUnlit"),      p.Uniform("uShadowMode"), p.Uniform("uShadowMap"),
           p.Uniform("uShadowTexel"), p.Uniform("uTex"),       p.Uniform("uHasTex")};
    return true;
}

GlRenderer::LitVariant& GlRenderer::UseLit(int bits) {
    LitVariant* v = &lit_[bits];
    if (!v->program && !v->failed) {
        std::string error;
        if (!BuildVariant(bits, error)) Debug::LogError("render: " + error + " (drawing those surfaces plainly)");
    }
    if (!v->program) v = &lit_[0];   // the extras are lost, the surface is not
    if (v != lastLit_) {
        ++stats_.shaderChanges;
        lastLit_ = v;
    }
    v->program->Use();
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
        glUniform1i(u.shadowMap, 1);
        glUniform1i(u.tex, 0);
        glUniform2f(u.shadowTexel, f.shadowTexel, f.shadowTexel);
        v->lightMask = ~0u;   // none given yet
        v->pass = pass_;
    }
    return *v;
}

unsigned GlRenderer::LightMask(const Vector3& min, const Vector3& max) const {
    const FrameState& f = frameState_;
    unsigned mask = 0;
    for (int i = 0; i < f.pointCount; ++i) {
        Vector3 c(f.pointPos[i]);
        if (glm::length(glm::clamp(c, min, max) - c) < f.pointRange[i]) mask |= 1u << i;
    }
    return mask;
}

int GlRenderer::LightBits(unsigned mask) const {
    if (!mask) return 0;
    int bits = frameState_.perPixelLights ? kPointLights : kVertexLights;
    return bits | ((std::popcount(mask) - 1) << kSlotShift);
}

void GlRenderer::ApplyLights(LitVariant& v, unsigned mask) {
    if (mask == v.lightMask) return;
    v.lightMask = mask;
    if (!mask) return;
    const FrameState& f = frameState_;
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
        Debug::LogWarning("render: texture \"" + path + "\" could not be read (" +
                          (error.empty() ? std::string("not a readable image: ") + stbi_failure_reason() : error) +
                          "); drawing without it");
    } else {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        stbi_image_free(pixels);
    }
    textures_[path] = tex;
    return tex;
}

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

void GlRenderer::EnsureShadowTarget(int size) {
    if (shadowFbo_ && size == shadowSize_) return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // Depth only: no colour is written or read.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GlRenderer::LookForRasterThreads() {
    if (rasterLooksLeft_ <= 0) return;
    --rasterLooksLeft_;
    bool wasWhole = rasterPinner_.allPinned();
    bool complete = rasterPinner_.Update();
    if (rasterPinner_.allPinned() != wasWhole) sliceTriangles_ = rasterPinner_.allPinned() ? 0 : kSoftwareSliceTriangles;
    if (!complete && rasterLooksLeft_ > 0) return;
    rasterLooksLeft_ = 0;
    const RasterThreadPinner& p = rasterPinner_;
    if (p.expected() == 0) return;
    std::string counts = std::to_string(p.pinned()) + " of " + std::to_string(p.expected()) + " raster threads";
    if (p.allPinned())
        Debug::Log("render: " + counts + " pinned one to a core over " + std::to_string(p.cores().size()) + " cores");
    else
        Debug::Log("render: " + counts + " pinned (" + std::to_string(p.seen()) + " appeared); the frame is drawn in slices");
}

void GlRenderer::RenderFrame(int width, int height) {
    ++frame_;
    LookForRasterThreads();
    stats_ = {};
    sliceFill_ = 0;   // the present flushes whatever is left
    lastLit_ = nullptr;
    const QualityLevel& q = QualitySettings::current();
    batcher_.Update();
    stats_.staticBatches = static_cast<int>(batcher_.batches().size());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind so that their outward side is clockwise on screen in our left-handed axes.
    glFrontFace(GL_CW);

    const auto& cameras = Camera::allCameras();
    bool shadowsReady = false;
    if (q.shadows == ShadowQuality::ShadowMap) {
        Light* sun = Light::Sun();
        for (auto* c : cameras)
            if (sun && sun->shadows && c->clearFlags != CameraClearFlags::DepthOnly) {
                DrawShadowMap(*c);
                shadowsReady = true;
                break;
            }
    }

    const float sceneScale = q.SceneScale(height);
    bool scaled = sceneScale < 0.999f;
    int fbw = width, fbh = height;
    if (scaled) {
        fbw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale)));
        fbh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale)));
        EnsureSceneTarget(fbw, fbh);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, fbw, fbh);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    firstCamera_ = !scaled;   // a scaled picture was cleared above, the window's screen by the window
    AssignDepthBands(cameras);
    for (size_t i = 0; i < cameras.size(); ++i) {
        const DepthBand& band = depthBands_[i];
        glDepthRangef(band.nearest, band.farthest);   // the float form is the one GLES has
        RenderCamera(*cameras[i], fbw, fbh, shadowsReady, band.instead);
        firstCamera_ = false;
    }
    glDepthRangef(0, 1);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fbw, fbh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (frame_ % 600 == 0) meshes_.Sweep(frame_, 600);
}

void GlRenderer::DrawShadowMap(const Camera& camera) {
    const QualityLevel& q = QualitySettings::current();
    const Light* sun = Light::Sun();
    EnsureShadowTarget(q.shadowMapSize);
    Vector3 toSun = -(sun->transform().rotation() * Vector3(0, 0, 1));
    Vector3 center = camera.transform().position() + camera.transform().forward() * (kShadowRadius * 0.6f);
    Vector3 up = std::abs(toSun.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4 view = glm::lookAt(center + toSun * 80.0f, center, up);
    // Snap the square to whole texels so shadow edges do not crawl as the camera moves.
    float texel = 2 * kShadowRadius / static_cast<float>(shadowSize_);
    Vector4 origin = view * Vector4(0, 0, 0, 1);
    Vector3 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y, 0);
    view = glm::translate(Matrix4(1.0f), snap) * view;
    Matrix4 proj = glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 1.0f, 180.0f);
    shadowMatrix_ = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);   // thin walls and open meshes still cast
    depth_.Use();
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    Frustum f(shadowMatrix_);
    Matrix4 identity(1.0f);
    for (auto& b : batcher_.batches()) {
        if (!b.castShadows || !f.Intersects(b.min, b.max)) continue;
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(identity));
        glBindVertexArray(b.mesh.vao);
        glDrawElements(GL_TRIANGLES, b.mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        Submitted(b.triangles);
    }
    for (auto* r : MeshRenderer::All()) {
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
    glEnable(GL_CULL_FACE);
}

void GlRenderer::PrepareFrame(const CameraView& v, bool shadowsReady) {
    ++pass_;
    FrameState& f = frameState_;
    const Light* sun = Light::Sun();
    f.sunDir = Vector3(0, 1, 0);
    f.sunColor = Vector3(0);
    if (sun) {
        f.sunDir = -(sun->transform().rotation() * Vector3(0, 0, 1));
        f.sunColor = Rgb(sun->color, sun->intensity);
    }
    f.viewProj = v.viewProj;
    f.shadowMat = shadowMatrix_;
    f.ambSky = Rgb(RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
    f.ambGround = Rgb(RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity);
    f.camPos = v.eye;
    float span = std::max(0.01f, RenderSettings::fogEndDistance - RenderSettings::fogStartDistance);
    f.fog = Vector3(RenderSettings::fogStartDistance, 1.0f / span, RenderSettings::fog ? 1.0f : 0.0f);
    f.fogColor = Rgb(RenderSettings::fogColor);
    f.shadowTexel = shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsReady ? shadowTex_ : whiteTexture_);
    glActiveTexture(GL_TEXTURE0);

    // The nearest few point and spot lights that reach into the view.
    lights_.clear();
    Frustum frustum(v.viewProj);
    for (auto* l : Light::All()) {
        if (l->lightType == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        Vector3 p = l->transform().position();
        if (!frustum.Intersects(p - Vector3(l->range), p + Vector3(l->range))) continue;
        lights_.push_back(l);
    }
    std::sort(lights_.begin(), lights_.end(), [&](const Light* a, const Light* b) {
        return glm::length(a->transform().position() - v.eye) < glm::length(b->transform().position() - v.eye);
    });
    f.pointCount = std::min(static_cast<int>(lights_.size()), std::min(8, QualitySettings::current().pixelLightCount));
    for (int i = 0; i < f.pointCount; ++i) {
        const Light* l = lights_[static_cast<size_t>(i)];
        f.pointPos[i] = Vector4(l->transform().position(), 1.0f / l->range);
        f.pointRange[i] = l->range;
        f.pointColor[i] = Vector4(Rgb(l->color, l->intensity), 1);
        Vector3 d = l->transform().rotation() * Vector3(0, 0, 1);
        float cosHalf = l->lightType == LightType::Spot ? std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Math::Deg2Rad) : -2.0f;
        f.pointDir[i] = Vector4(d, cosHalf);
    }
    stats_.pointLights = std::max(stats_.pointLights, f.pointCount);
    f.perPixelLights = QualitySettings::current().perPixelLights;
    f.bits = shadowsReady ? kShadows : 0;
}

void GlRenderer::BuildSkyDome() {
    // Rings of elevation, close together near the horizon where the gradient bends most, down
    // to the band that fades to the ground colour (a tenth down, 5.7 degrees). Further down the
    // colour no longer changes: the camera's clear gives it.
    const float ringDegrees[] = {-5.74f, -3, -1.5f, 0, 1, 3, 6, 10, 16, 24, 34, 46, 60, 75, 90};
    constexpr int kSegments = 32;
    constexpr int kRings = static_cast<int>(std::size(ringDegrees));
    std::vector<float> dirs;
    for (float deg : ringDegrees)
        for (int s = 0; s <= kSegments; ++s) {
            float e = deg * Math::Deg2Rad, a = 6.2831853f * static_cast<float>(s) / kSegments;
            dirs.insert(dirs.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    std::vector<uint16_t> idx;
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            auto at = [&](int rr, int ss) { return static_cast<uint16_t>(rr * (kSegments + 1) + ss); };
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    skyIndexCount_ = static_cast<GLsizei>(idx.size());
}

void GlRenderer::DrawSky(const CameraView& v) {
    const Light* sun = Light::Sun();
    Vector3 toSun(0, 1, 0), sunColor(0);
    if (sun) {
        toSun = -(sun->transform().rotation() * Vector3(0, 0, 1));
        sunColor = Rgb(sun->color, std::min(sun->intensity, 1.5f));
    }
    sky_.Use();
    glUniformMatrix4fv(skyViewProj_, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    SetVec3(skyZenith_, Rgb(RenderSettings::skyZenithColor));
    SetVec3(skyHorizon_, Rgb(RenderSettings::skyHorizonColor));
    SetVec3(skyGround_, Rgb(RenderSettings::skyGroundColor));
    SetVec3(skySunDir_, toSun);
    SetVec3(skySunColor_, sunColor);
    // Drawn after the opaque geometry at the far plane: only pixels nothing covers pay for it.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    if (sun && sunColor != Vector3(0)) {
        Vector3 right = glm::normalize(glm::cross(std::abs(toSun.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0), toSun));
        sun_.Use();
        glUniformMatrix4fv(sunViewProj_, 1, GL_FALSE, glm::value_ptr(v.viewProj));
        SetVec3(sunDir_, toSun);
        SetVec3(sunRight_, right);
        SetVec3(sunUp_, glm::cross(toSun, right));
        SetVec3(sunColor_, sunColor);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

bool GlRenderer::TooSmallToSee(const CameraView& v, float size, const Vector3& lo, const Vector3& hi) {
    float distance = v.orthographic ? 1.0f : std::max(glm::length(glm::clamp(v.eye, lo, hi) - v.eye), 1e-3f);
    return size * v.pixelsPerUnit / distance < kCoarseDetailPixels;
}

const Mesh* GlRenderer::MeshFor(const MeshRenderer& r, const Vector3& lo, const Vector3& hi, const CameraView& v) {
    const Mesh* full = r.sharedMesh();
    if (r.mesh || !PrimitiveBuilder::HasCoarse(r.primitive) ||
        !TooSmallToSee(v, PrimitiveBuilder::CoarseDetail(r.primitive, r.transform().lossyScale()), lo, hi))
        return full;
    auto it = coarse_.find(full->id());
    if (it == coarse_.end()) {
        if (coarse_.size() >= kMaxCoarseMeshes) coarse_.clear();
        it = coarse_.emplace(full->id(), PrimitiveBuilder::Build(r.primitive, true)).first;
    }
    return it->second.get();
}

GlRenderer::DrawNeeds GlRenderer::NeedsOf(const MeshRenderer& r) {
    const Material& m = MaterialOf(r);
    DrawNeeds n;
    r.GetWorldBounds(n.lo, n.hi);
    n.cutoff = m.GetFloat("_Cutoff");
    n.lights = m.unlit ? 0u : LightMask(n.lo, n.hi);
    n.texture = m.texture.empty() ? 0 : Texture(m.texture);   // 0 too when it could not be read
    n.bits = frameState_.bits | LightBits(n.lights) | (n.cutoff > 0 ? kDissolve : 0) | (n.texture ? kTexture : 0);
    if (m.unlit) n.bits &= ~kShadows;
    return n;
}

void GlRenderer::DrawRenderer(const MeshRenderer& r, const CameraView& v, const DrawNeeds& n) {
    const Material& m = MaterialOf(r);
    const Mesh* mesh = MeshFor(r, n.lo, n.hi, v);
    const GpuMesh& g = meshes_.Get(*mesh, frame_);
    LitVariant& variant = UseLit(n.bits);
    const LitUniforms& u = variant.u;
    ApplyLights(variant, n.lights);
    const Matrix4& model = r.transform().localToWorldMatrix();
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    SetVec3(u.emission, Rgb(m.emission));
    if (n.bits & kDissolve) {
        glUniform1f(u.cutoff, n.cutoff);
        glUniform1f(u.edgeWidth, m.HasProperty("_EdgeWidth") ? m.GetFloat("_EdgeWidth") : kDefaultEdgeWidth);
        SetVec3(u.edgeColor, Rgb(m.dissolveEdgeColor));
    }
    float gloss = m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : kDefaultGlossiness;
    SetVec3(u.reflect, Rgb(RenderSettings::skyHorizonColor, RenderSettings::reflectionIntensity * gloss));
    glUniform1f(u.unlit, m.unlit ? 1.0f : 0.0f);
    if (n.texture) glBindTexture(GL_TEXTURE_2D, n.texture);
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    if (m.doubleSided) glEnable(GL_CULL_FACE);
    Submitted(mesh->triangleCount());
}

void GlRenderer::AssignDepthBands(const std::vector<Camera*>& cameras) {
    depthBands_.assign(cameras.size(), DepthBand{});
    // A camera that keeps the depth of those before it (Nothing) must see it as they wrote it.
    for (auto* c : cameras)
        if (c->clearFlags == CameraClearFlags::Nothing) return;
    // From the last camera back: each one that only clears depth takes the next band nearer the
    // eye than the cameras before it, up to the one that clears everything.
    int chain = 0;
    for (size_t i = cameras.size(); i-- > 0;) {
        DepthBand& b = depthBands_[i];
        b.nearest = static_cast<float>(chain) * kDepthBand;
        bool depthOnly = cameras[i]->clearFlags == CameraClearFlags::DepthOnly;
        b.farthest = depthOnly ? b.nearest + kDepthBand : 1.0f;
        b.instead = depthOnly;
        chain = depthOnly ? chain + 1 : 0;
    }
}

void GlRenderer::RenderCamera(const Camera& camera, int fbWidth, int fbHeight, bool shadowsReady, bool bandedDepth) {
    ++stats_.cameras;
    CameraView v;
    v.camera = &camera;
    v.view = camera.worldToCameraMatrix();
    v.proj = camera.projectionMatrix();
    v.viewProj = v.proj * v.view;
    v.eye = camera.transform().position();
    v.right = camera.transform().right();
    v.up = camera.transform().up();
    v.forward = camera.transform().forward();
    v.drawDistance = VisibilityCuller::DrawDistance(camera);
    v.orthographic = v.proj[3][3] == 1.0f;

    int x = static_cast<int>(std::lround(camera.rect.x * static_cast<float>(fbWidth)));
    int y = static_cast<int>(std::lround(camera.rect.y * static_cast<float>(fbHeight)));
    int w = std::max(1, static_cast<int>(std::lround(camera.rect.z * static_cast<float>(fbWidth))));
    int h = std::max(1, static_cast<int>(std::lround(camera.rect.w * static_cast<float>(fbHeight))));
    v.pixelsPerUnit = 0.5f * static_cast<float>(h) * std::abs(v.proj[1][1]);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: {
            // Below the dome's lowest ring the sky is its ground colour all round, so the clear
            // paints it and the dome spares the lower screen, which the ground hides anyway.
            // The window has just cleared the depth for the first camera.
            Vector3 ground = Rgb(RenderSettings::skyGroundColor);
            glClearColor(ground.x, ground.y, ground.z, 1);
            glClear(firstCamera_ ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            if (!bandedDepth) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing: break;
    }
    PrepareFrame(v, shadowsReady);
    Frustum frustum(v.viewProj);
    VisibilityCuller::Collect(camera, visible_);
    // Near things first, so the depth test spares the pixels they hide.
    std::sort(visible_.begin(), visible_.end(), [&](MeshRenderer* a, MeshRenderer* b) {
        return glm::length(a->transform().position() - v.eye) < glm::length(b->transform().position() - v.eye);
    });
    int inMask = 0;
    for (auto* r : MeshRenderer::All())
        if (VisibilityCuller::InMask(camera.cullingMask, r->gameObject().layer) && !batcher_.IsBatched(r)) ++inMask;
    transparent_.clear();
    opaque_.clear();
    int drawn = 0;
    for (auto* r : visible_) {
        if (batcher_.IsBatched(r)) continue;
        const Material* m = r->material.get();
        if (m && (m->transparent || m->color.a < 0.999f)) {
            Vector3 lo, hi;
            r->GetWorldBounds(lo, hi);
            transparent_.push_back({r, glm::length((lo + hi) * 0.5f - v.eye)});
            ++drawn;
            continue;
        }
        opaque_.push_back({r, NeedsOf(*r)});
        ++drawn;
    }
    // Draws that need the same shader and lights go together, near ones first within them: a
    // software rasteriser revalidates its whole pipeline at every change of program, which
    // costs more than the few hidden pixels a strict near-to-far order would spare.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) {
        if (a.needs.bits != b.needs.bits) return a.needs.bits < b.needs.bits;
        return a.needs.lights < b.needs.lights;
    });
    for (const Opaque& o : opaque_) DrawRenderer(*o.renderer, v, o.needs);
    stats_.renderersDrawn += drawn;
    stats_.renderersCulled += std::max(0, inMask - drawn);

    // Static geometry: few large draws, baked in world space with their colours.
    Vector3 batchReflect = Rgb(RenderSettings::skyHorizonColor, RenderSettings::reflectionIntensity * kDefaultGlossiness);
    for (auto& b : batcher_.batches()) {
        // The draw distance goes by whole renderers, as it does for the unbatched ones.
        if (!VisibilityCuller::InMask(camera.cullingMask, b.layer) ||
            glm::length(glm::clamp(v.eye, b.reachMin, b.reachMax) - v.eye) > v.drawDistance ||
            !frustum.Intersects(b.min, b.max))
            continue;
        unsigned lights = LightMask(b.min, b.max);
        LitVariant& variant = UseLit(frameState_.bits | LightBits(lights) | kWorldSpace);
        const LitUniforms& u = variant.u;
        glUniform4f(u.color, 1, 1, 1, 1);
        SetVec3(u.emission, Vector3(0));
        glUniform1f(u.unlit, 0);
        SetVec3(u.reflect, batchReflect);
        ApplyLights(variant, lights);
        bool far = b.coarse.vao && TooSmallToSee(v, b.detail, b.min, b.max);
        const GpuMesh& gm = far ? b.coarse : b.mesh;
        glBindVertexArray(gm.vao);
        glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        Submitted(far ? b.coarseTriangles : b.triangles);
    }

    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(v);

    if (QualitySettings::current().shadows == ShadowQuality::Blob) {
        CollectBlobShadows(v, frustum);
        FlushQuads(v, false);
    }

    if (!transparent_.empty()) {
        std::sort(transparent_.begin(), transparent_.end(), [](auto& a, auto& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (auto& t : transparent_) {
            bool add = t.renderer->material && t.renderer->material->additive;
            if (add) glBlendFunc(GL_ONE, GL_ONE);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            DrawRenderer(*t.renderer, v, NeedsOf(*t.renderer));
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    CollectParticles(v, false);
    FlushQuads(v, false);
    CollectParticles(v, true);
    FlushQuads(v, true);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::PushQuad(const Vector3& c, const Vector3& ax, const Vector3& ay, const Color& col) {
    if (quads_.size() + 4 > static_cast<size_t>(kMaxQuads) * 4) return;
    auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const Vector3 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        QuadVertex q;
        q.position[0] = corners[i].x;
        q.position[1] = corners[i].y;
        q.position[2] = corners[i].z;
        q.color[0] = byte(col.r);
        q.color[1] = byte(col.g);
        q.color[2] = byte(col.b);
        q.color[3] = byte(col.a);
        q.uv[0] = uvs[i][0];
        q.uv[1] = uvs[i][1];
        quads_.push_back(q);
    }
}

void GlRenderer::CollectBlobShadows(const CameraView& v, const Frustum& f) {
    for (auto* b : BlobShadow::All()) {
        if (!VisibilityCuller::InMask(v.camera->cullingMask, b->gameObject().layer)) continue;
        Vector3 p = b->transform().position() + Vector3(0, b->height, 0);
        float r = std::max(0.01f, b->radius);
        if (!VisibilityCuller::Visible(f, v.eye, std::min(v.drawDistance, kBlobShadowDistance), p - Vector3(r, 0.01f, r),
                                       p + Vector3(r, 0.01f, r)))
            continue;
        PushQuad(p, Vector3(r, 0, 0), Vector3(0, 0, r), Color(0, 0, 0, std::clamp(b->opacity, 0.0f, 1.0f)));
    }
}

void GlRenderer::CollectParticles(const CameraView& v, bool additive) {
    for (auto* ps : ParticleSystem::All()) {
        if (ps->additive != additive || ps->particleCount() == 0) continue;
        if (!VisibilityCuller::InMask(v.camera->cullingMask, ps->gameObject().layer)) continue;
        bool local = ps->simulationSpace == ParticleSpace::Local;
        const Matrix4& w = ps->transform().localToWorldMatrix();
        const ParticleSystem::Particle* parts = ps->particles();
        for (int i = 0; i < ps->particleCount(); ++i) {
            const auto& p = parts[i];
            Vector3 pos = local ? Vector3(w * Vector4(p.position, 1)) : p.position;
            float half = ps->SizeAt(p) * 0.5f;
            PushQuad(pos, v.right * half, v.up * half, ps->ColorAt(p));
            ++stats_.particles;
        }
    }
}

void GlRenderer::FlushQuads(const CameraView& v, bool additive) {
    if (quads_.empty()) return;
    quad_.Use();
    glUniformMatrix4fv(quadViewProj_, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform1f(quadAdditive_, additive ? 1.0f : 0.0f);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // New storage of just the quads in use: the driver never waits for the last draw from the
    // old one, and a software driver does not clear (and fault in) room for all kMaxQuads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(QuadVertex)), quads_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    if (additive) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    GLsizei count = static_cast<GLsizei>(quads_.size() / 4 * 6);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    Submitted(count / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    quads_.clear();
}

void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up; pictures run top-down.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
}
