/*
 * Gathers the renderers a camera should draw: the view frustum, eye and draw distance are worked
 * out once per Collect call, then each renderer's world box is tested for distance first and the
 * frustum last.
 */
#include "engine/render/VisibilityCuller.h"

#include <algorithm>

#include "engine/render/Frustum.h"

float VisibilityCuller::DrawDistance(const Camera& camera) {
    return std::min(camera.farClipPlane, QualitySettings::current().drawDistance);
}

bool VisibilityCuller::Visible(const Frustum& frustum, const Vector3& eye, float drawDistance, const Vector3& min,
                               const Vector3& max) {
    // The box's closest point to the eye, or the eye itself when inside, giving distance 0. A box
    // spanning x 90 to 130 seen from x 0 passes a limit of 100.
    Vector3 nearest = glm::clamp(eye, min, max);
    if (glm::length(nearest - eye) > drawDistance) return false;
    return frustum.Intersects(min, max);
}

int VisibilityCuller::Collect(const Camera& camera, std::vector<MeshRenderer*>& out) {
    out.clear();
    Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    Vector3 eye = camera.transform().position();
    float dist = DrawDistance(camera);
    for (auto* r : MeshRenderer::All()) {
        if (!InMask(camera.cullingMask, r->gameObject().layer) || !r->sharedMesh()) continue;
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        if (Visible(frustum, eye, dist, lo, hi)) out.push_back(r);
    }
    return static_cast<int>(out.size());
}
