// The passes of one camera's picture, in the order they draw: the clear, the opaque renderers,
// the static batches, the sky, blob shadows, transparent surfaces and particles; and what each
// lit draw asks of the shader.
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/GlDraw.h"
#include "engine/render/PrimitiveBuilder.h"
#include "engine/render/VisibilityCuller.h"

using namespace GlDraw;

// Fills frameState_ with what every lit draw of this camera shares, and picks its lights. It must
// run before GatherRenderers, because NeedsOf reads the light list and the shadow bit from here.
// The new pass number marks the frame uniforms a LitVariant still holds from an earlier camera as
// out of date.
void GlRenderer::PrepareFrame(const CameraView& v, bool shadowsReady) {
    ++pass_;
    FrameState& f = frameState_;
    const Light* sun = Light::Sun();
    f.sunDir = Vector3(0, 1, 0);
    f.sunColor = Vector3(0);
    if (sun) {
        // A light shines along its own +Z axis, so the negated axis points from the scene towards
        // the sun.
        f.sunDir = -(sun->transform().rotation() * Vector3(0, 0, 1));
        f.sunColor = Rgb(sun->color, sun->intensity);
    }
    f.viewProj = v.viewProj;
    f.shadowMat = shadowMatrix_;
    f.ambSky = Rgb(RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
    f.ambGround = Rgb(RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity);
    f.camPos = v.eye;
    // The floor keeps the division below finite when the fog ends where it starts or before. Start
    // 20 and end 120 give 1 / 100 = 0.01 per metre; equal distances give 1 / 0.01 = 100, an almost
    // hard edge.
    float span = std::max(0.01f, RenderSettings::fogEndDistance - RenderSettings::fogStartDistance);
    f.fog = Vector3(RenderSettings::fogStartDistance, 1.0f / span, RenderSettings::fog ? 1.0f : 0.0f);
    f.fogColor = Rgb(RenderSettings::fogColor);
    f.shadowTexel = shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
    glActiveTexture(GL_TEXTURE1);
    // Without a shadow map the white texture takes its place, so unit 1 does not keep a texture
    // from an earlier pass. Unit 0 is made active again afterwards because DrawRenderer binds its
    // texture without choosing a unit.
    glBindTexture(GL_TEXTURE_2D, shadowsReady ? shadowTex_ : whiteTexture_);
    glActiveTexture(GL_TEXTURE0);

    // The nearest few point and spot lights that reach into the view.
    lights_.clear();
    Frustum frustum(v.viewProj);
    for (auto* l : Light::All()) {
        // The sun is handled above, so directional lights are left out. A range of zero must not
        // get through, since 1 / range is taken below.
        if (l->lightType == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        Vector3 p = l->transform().position();
        // Tests the box around the light's sphere, so a light just outside a corner of the view
        // may be kept, but one that reaches into it is not lost.
        if (!frustum.Intersects(p - Vector3(l->range), p + Vector3(l->range))) continue;
        lights_.push_back(l);
    }
    std::sort(lights_.begin(), lights_.end(), [&](const Light* a, const Light* b) {
        return glm::length(a->transform().position() - v.eye) < glm::length(b->transform().position() - v.eye);
    });
    // Eight is the size of the point arrays in FrameState; the quality level can only lower it.
    // The list is sorted by distance from the eye, so the farthest lights are the ones dropped,
    // however bright they are.
    f.pointCount = std::min(static_cast<int>(lights_.size()), std::min(8, QualitySettings::current().pixelLightCount));
    for (int i = 0; i < f.pointCount; ++i) {
        const Light* l = lights_[static_cast<size_t>(i)];
        f.pointPos[i] = Vector4(l->transform().position(), 1.0f / l->range);
        f.pointRange[i] = l->range;
        f.pointColor[i] = Vector4(Rgb(l->color, l->intensity), 1);
        Vector3 d = l->transform().rotation() * Vector3(0, 0, 1);
        // The cosine of half the cone: a 60 degree spot gives cos 30 = 0.866. The clamp keeps the
        // half angle below 90 degrees, so a spot's value stays positive. Point lights get -2,
        // lower than any cosine, so no direction can fall outside their cone.
        float cosHalf = l->lightType == LightType::Spot ? std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Math::Deg2Rad) : -2.0f;
        f.pointDir[i] = Vector4(d, cosHalf);
    }
    // The largest count of any camera this frame, not a sum, since cameras often share the same
    // lights.
    stats_.pointLights = std::max(stats_.pointLights, f.pointCount);
    f.perPixelLights = QualitySettings::current().perPixelLights;
    f.bits = shadowsReady ? kShadows : 0;
}

// Builds a dome of unit directions, 15 rings of 33 vertices, into a vertex array that DrawSky
// draws with skyIndexCount_ indices. The 495 vertices fit 16-bit indices, and the 14 bands of 32
// segments with two triangles each make 2688 indices. A much finer dome would need wider indices
// here and in DrawSky.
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
            // The elevation gives the height and the azimuth runs once round; s = 8 on the horizon
            // ring gives (1, 0, 0). The last column, s = 32, repeats the first one's direction, so
            // the strip closes without wrapping its indices.
            float e = deg * Math::Deg2Rad, a = 6.2831853f * static_cast<float>(s) / kSegments;
            dirs.insert(dirs.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    std::vector<uint16_t> idx;
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // Each ring holds kSegments + 1 vertices, so at(1, 0) is 33.
            auto at = [&](int rr, int ss) { return static_cast<uint16_t>(rr * (kSegments + 1) + ss); };
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    // The vertex array records this binding, which is why DrawSky needs to bind only skyVao_. It
    // must happen while skyVao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    skyIndexCount_ = static_cast<GLsizei>(idx.size());
}

// Draws the dome and then, if there is a sun with any light, its disc added on top. Both rely on
// the depth the opaque passes left behind, so this has to come after them and before anything that
// blends over the sky.
void GlRenderer::DrawSky(const CameraView& v) {
    const Light* sun = Light::Sun();
    Vector3 toSun(0, 1, 0), sunColor(0);
    if (sun) {
        toSun = -(sun->transform().rotation() * Vector3(0, 0, 1));
        // The cap holds for the sky alone; the lit shaders get the sun's full intensity from
        // PrepareFrame.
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
    // The sky must not write depth, so that the blended passes after it are tested against the
    // solid geometry only. Culling is off for the dome and the disc, and both states are put back
    // at the end.
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    if (sun && sunColor != Vector3(0)) {
        // Builds two axes across the sun's direction. With the sun within about 8 degrees of
        // straight up or down, the cross product with the up axis shrinks towards zero and could
        // not be normalised, so the X axis is used instead.
        Vector3 right = glm::normalize(glm::cross(std::abs(toSun.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0), toSun));
        sun_.Use();
        glUniformMatrix4fv(sunViewProj_, 1, GL_FALSE, glm::value_ptr(v.viewProj));
        SetVec3(sunDir_, toSun);
        SetVec3(sunRight_, right);
        SetVec3(sunUp_, glm::cross(toSun, right));
        SetVec3(sunColor_, sunColor);
        glEnable(GL_BLEND);
        // Adds the disc's light to the sky already drawn instead of covering it.
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Clamping the eye to the box gives its nearest point, so the detail is judged where it looks
// largest. With 935 pixels per unit, 0.02 m at 20 m spans 0.02 * 935 / 20 = 0.94 pixels. An eye
// inside the box gives distance 0, raised to 1e-3, which makes detail look huge and keeps the full
// mesh. An orthographic lens ignores distance.
bool GlRenderer::TooSmallToSee(const CameraView& v, float size, const Vector3& lo, const Vector3& hi) {
    float distance = v.orthographic ? 1.0f : std::max(glm::length(glm::clamp(v.eye, lo, hi) - v.eye), 1e-3f);
    return size * v.pixelsPerUnit / distance < kCoarseDetailPixels;
}

// Only built-in primitives have a coarse version; a renderer with its own mesh always gets the
// full one. The coarse mesh is built on first need and shared by all renderers with the same full
// mesh. The map owns it and may be emptied by a later call, so use the returned pointer at once
// and do not keep it.
const Mesh* GlRenderer::MeshFor(const MeshRenderer& r, const Vector3& lo, const Vector3& hi, const CameraView& v) {
    const Mesh* full = r.sharedMesh();
    if (r.mesh || !PrimitiveBuilder::HasCoarse(r.primitive) ||
        !TooSmallToSee(v, PrimitiveBuilder::CoarseDetail(r.primitive, r.transform().lossyScale()), lo, hi))
        return full;
    auto it = coarse_.find(full->id());
    if (it == coarse_.end()) {
        // Emptying the whole map bounds its size without tracking use; meshes still needed are
        // simply built again.
        if (coarse_.size() >= kMaxCoarseMeshes) coarse_.clear();
        it = coarse_.emplace(full->id(), PrimitiveBuilder::Build(r.primitive, true)).first;
    }
    return it->second.get();
}

// Works out a draw's shader variant and lights ahead of drawing, so DrawOpaque can sort by them.
// It reads frameState_, so its result holds only for the camera last given to PrepareFrame.
GlRenderer::DrawNeeds GlRenderer::NeedsOf(const MeshRenderer& r) {
    const Material& m = MaterialOf(r);
    DrawNeeds n;
    r.GetWorldBounds(n.lo, n.hi);
    n.cutoff = m.GetFloat("_Cutoff");
    n.lights = m.unlit ? 0u : LightMask(n.lo, n.hi);
    n.texture = m.texture.empty() ? 0 : Texture(m.texture);   // 0 too when it could not be read
    // With shadows on, a textured material that no light reaches and that does not dissolve gets
    // kShadows | kTexture = 2 | 8 = 10. A texture that failed to load leaves its bit out, so the
    // draw falls back to plain colour.
    n.bits = frameState_.bits | LightBits(n.lights) | (n.cutoff > 0 ? kDissolve : 0) | (n.texture ? kTexture : 0);
    // An unlit surface takes no shadow, and dropping the bit spares it the shadow lookup: the 10
    // above becomes 8.
    if (m.unlit) n.bits &= ~kShadows;
    return n;
}

// Draws one renderer with needs from NeedsOf; opaque and transparent passes both come here, and
// blending and depth writes are left as the caller set them. UseLit has to come before the
// uniforms, since glUniform calls write to the program in use.
void GlRenderer::DrawRenderer(const MeshRenderer& r, const CameraView& v, const DrawNeeds& n) {
    const Material& m = MaterialOf(r);
    const Mesh* mesh = MeshFor(r, n.lo, n.hi, v);
    const GpuMesh& g = meshes_.Get(*mesh, frame_);
    LitVariant& variant = UseLit(n.bits);
    const LitUniforms& u = variant.u;
    ApplyLights(variant, n.lights);
    const Matrix4& model = r.transform().localToWorldMatrix();
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) stretches positions in x by 2 but multiplies a normal's x by 0.5.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    SetVec3(u.emission, Rgb(m.emission));
    // These uniforms serve only the dissolve variants, so other draws skip setting them.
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
    // The other passes expect culling to be on, so a double-sided draw must put it back.
    if (m.doubleSided) glEnable(GL_CULL_FACE);
    Submitted(mesh->triangleCount());
}

// The order matters. PrepareFrame comes before GatherRenderers, which asks for shader variants;
// solid things come before the sky, which fills only what they leave open; blended things come
// last. Blob shadows are flushed before the transparent surfaces so that those blend over them.
void GlRenderer::RenderCamera(const Camera& camera, int fbWidth, int fbHeight, bool shadowsReady, bool bandedDepth) {
    ++stats_.cameras;
    CameraView v = ViewOf(camera, fbWidth, fbHeight);
    ClearCamera(v, bandedDepth);
    PrepareFrame(v, shadowsReady);
    Frustum frustum(v.viewProj);
    GatherRenderers(v);
    DrawOpaque(v);
    DrawStaticBatches(v, frustum);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(v);
    if (QualitySettings::current().shadows == ShadowQuality::Blob) {
        CollectBlobShadows(v, frustum);
        FlushQuads(v, false);
    }
    DrawTransparent(v);
    // Both kinds of particles share quads_, and a flush has a single blend mode, so each kind is
    // collected and flushed by itself, the additive ones last.
    CollectParticles(v, false);
    FlushQuads(v, false);
    CollectParticles(v, true);
    FlushQuads(v, true);
    // Left on, the scissor would also clip whatever is cleared or drawn after this camera.
    glDisable(GL_SCISSOR_TEST);
}

GlRenderer::CameraView GlRenderer::ViewOf(const Camera& camera, int fbWidth, int fbHeight) {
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
    // The bottom right element of a projection matrix is 1 for an orthographic lens and 0 for a
    // perspective one.
    v.orthographic = v.proj[3][3] == 1.0f;
    v.viewX = static_cast<int>(std::lround(camera.rect.x * static_cast<float>(fbWidth)));
    v.viewY = static_cast<int>(std::lround(camera.rect.y * static_cast<float>(fbHeight)));
    // A camera rectangle that rounds to nothing still gets one pixel, so the viewport is never
    // empty.
    v.viewWidth = std::max(1, static_cast<int>(std::lround(camera.rect.z * static_cast<float>(fbWidth))));
    v.viewHeight = std::max(1, static_cast<int>(std::lround(camera.rect.w * static_cast<float>(fbHeight))));
    // Element [1][1] scales a height at distance 1 to clip space, where the view is 2 units high.
    // A 60 degree lens has 1.732, so a view 1080 pixels high gives 0.5 * 1080 * 1.732 = 935
    // pixels.
    v.pixelsPerUnit = 0.5f * static_cast<float>(v.viewHeight) * std::abs(v.proj[1][1]);
    return v;
}

void GlRenderer::ClearCamera(const CameraView& v, bool bandedDepth) {
    const Camera& camera = *v.camera;
    glViewport(v.viewX, v.viewY, v.viewWidth, v.viewHeight);
    // glClear ignores the viewport but obeys the scissor, so without it one camera's clear would
    // wipe the whole framebuffer. It also obeys the depth mask, which therefore has to be on
    // before the depth is cleared.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.viewX, v.viewY, v.viewWidth, v.viewHeight);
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
            // A camera with its own depth band already lies nearer than those before it and needs
            // no clear.
            if (!bandedDepth) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing: break;
    }
}

// Sorts what the culler found into opaque_ and transparent_, near first, and counts drawn and
// culled renderers. Static batches are skipped here because DrawStaticBatches culls and draws them
// as a whole.
void GlRenderer::GatherRenderers(const CameraView& v) {
    const Camera& camera = *v.camera;
    VisibilityCuller::Collect(camera, visible_);
    // Near things first, so the depth test spares the pixels they hide. Each distance is taken
    // once, not at every comparison of the sort.
    nearFirst_.clear();
    for (MeshRenderer* r : visible_) nearFirst_.push_back({glm::length(r->transform().position() - v.eye), r});
    std::sort(nearFirst_.begin(), nearFirst_.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    int inMask = 0;
    // Batched renderers are left out of this count as they are out of the drawn one, so the
    // difference is what was culled: 100 in the mask and 60 drawn make 40.
    for (auto* r : MeshRenderer::All())
        if (VisibilityCuller::InMask(camera.cullingMask, r->gameObject().layer) && !batcher_.IsBatched(r)) ++inMask;
    transparent_.clear();
    opaque_.clear();
    int drawn = 0;
    for (const Near& near : nearFirst_) {
        const MeshRenderer* r = near.renderer;
        if (batcher_.IsBatched(r)) continue;
        const Material* m = r->material.get();
        // A colour less than fully opaque is enough to count as transparent, even if the material
        // is not marked so. A renderer without a material counts as opaque.
        if (m && (m->transparent || m->color.a < 0.999f)) {
            Vector3 lo, hi;
            r->GetWorldBounds(lo, hi);
            // Measured to the middle of the bounds, not to the origin as above, because blending
            // order depends on where the surface is and an origin may lie at its edge.
            transparent_.push_back({r, glm::length((lo + hi) * 0.5f - v.eye)});
            ++drawn;
            continue;
        }
        opaque_.push_back({r, NeedsOf(*r)});
        ++drawn;
    }
    stats_.renderersDrawn += drawn;
    stats_.renderersCulled += std::max(0, inMask - drawn);
}

void GlRenderer::DrawOpaque(const CameraView& v) {
    // Draws that need the same shader and lights go together, near ones first within them: a
    // software rasteriser revalidates its whole pipeline at every change of program, which
    // costs more than the few hidden pixels a strict near-to-far order would spare.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) {
        // The sort has to be stable: draws with equal bits and lights keep the near-first order
        // GatherRenderers gave them.
        if (a.needs.bits != b.needs.bits) return a.needs.bits < b.needs.bits;
        return a.needs.lights < b.needs.lights;
    });
    for (const Opaque& o : opaque_) DrawRenderer(*o.renderer, v, o.needs);
}

void GlRenderer::DrawStaticBatches(const CameraView& v, const Frustum& frustum) {
    // Static geometry: few large draws, baked in world space with their colours.
    Vector3 batchReflect = Rgb(RenderSettings::skyHorizonColor, RenderSettings::reflectionIntensity * kDefaultGlossiness);
    for (auto& b : batcher_.batches()) {
        // The draw distance goes by whole renderers, as it does for the unbatched ones.
        if (!VisibilityCuller::InMask(v.camera->cullingMask, b.layer) ||
            glm::length(glm::clamp(v.eye, b.reachMin, b.reachMax) - v.eye) > v.drawDistance ||
            !frustum.Intersects(b.min, b.max))
            continue;
        // One mask serves the whole batch, so a light that touches any part of its box is paid for
        // by all its vertices.
        unsigned lights = LightMask(b.min, b.max);
        LitVariant& variant = UseLit(frameState_.bits | LightBits(lights) | kWorldSpace);
        const LitUniforms& u = variant.u;
        // The colours are already in the vertices, so a white tint leaves them unchanged. No model
        // or normal matrix is set, as the kWorldSpace variant does without them.
        glUniform4f(u.color, 1, 1, 1, 1);
        SetVec3(u.emission, Vector3(0));
        glUniform1f(u.unlit, 0);
        SetVec3(u.reflect, batchReflect);
        ApplyLights(variant, lights);
        // A batch without a coarse mesh has no vertex array for it and is drawn in full at any
        // distance.
        bool far = b.coarse.vao && TooSmallToSee(v, b.detail, b.min, b.max);
        const GpuMesh& gm = far ? b.coarse : b.mesh;
        glBindVertexArray(gm.vao);
        glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        Submitted(far ? b.coarseTriangles : b.triangles);
    }
}

void GlRenderer::DrawTransparent(const CameraView& v) {
    if (transparent_.empty()) return;
    // Far ones first, so each blends over what lies behind it.
    std::sort(transparent_.begin(), transparent_.end(), [](auto& a, auto& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    // Transparent surfaces are still hidden by solid ones but write no depth, so one cannot cut
    // away another where they cross.
    glDepthMask(GL_FALSE);
    for (auto& t : transparent_) {
        bool add = t.renderer->material && t.renderer->material->additive;
        if (add) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The needs are worked out here, not while gathering, since this order goes by distance
        // and never by shader.
        DrawRenderer(*t.renderer, v, NeedsOf(*t.renderer));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Adds a rectangle round c to quads_, where ax and ay reach from the centre to its edges, so the
// full size is twice theirs. The corners go round the outline, four to a quad, as the fixed index
// buffer FlushQuads draws with expects.
void GlRenderer::PushQuad(const Vector3& c, const Vector3& ax, const Vector3& ay, const Color& col) {
    // Quads past kMaxQuads are dropped until the next flush. The 8192 * 4 = 32768 vertices stay
    // within the range of 16-bit indices.
    if (quads_.size() + 4 > static_cast<size_t>(kMaxQuads) * 4) return;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The clamp keeps brighter colours
    // from wrapping round to dark ones.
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
        // The shadow is flat, so its box gets a little height. The shorter of the two distances
        // wins, so blobs vanish at kBlobShadowDistance even when the camera sees farther.
        if (!VisibilityCuller::Visible(f, v.eye, std::min(v.drawDistance, kBlobShadowDistance), p - Vector3(r, 0.01f, r),
                                       p + Vector3(r, 0.01f, r)))
            continue;
        // The axes are the world's X and Z, so the shadow lies level whatever the object's
        // rotation.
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
            // Only the position goes through the system's transform; the size comes from SizeAt
            // alone, so the object's scale does not change it.
            Vector3 pos = local ? Vector3(w * Vector4(p.position, 1)) : p.position;
            float half = ps->SizeAt(p) * 0.5f;
            // Spanning the quad with the camera's own axes turns every particle to face the view.
            PushQuad(pos, v.right * half, v.up * half, ps->ColorAt(p));
            ++stats_.particles;
        }
    }
}

// Draws all collected quads in one call and empties the list, so the next collector starts afresh.
// Culling, depth writes and blending go back to what the solid passes expect.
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
    // Pulls the quads slightly towards the eye in depth, so a blob shadow lying on the ground does
    // not flicker against it.
    glPolygonOffset(-1, -1);
    // Each quad has 4 vertices and 6 indices: 400 vertices are 100 quads, 600 indices and 200
    // triangles.
    GLsizei count = static_cast<GLsizei>(quads_.size() / 4 * 6);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    Submitted(count / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    quads_.clear();
}
