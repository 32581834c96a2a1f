/*
 * Keeps the list of enabled cameras and converts points between world, viewport (0 to 1 across the
 * camera's rect) and screen pixels. Screen conversions go through viewport coordinates, and z
 * carries the distance along the camera's forward axis. The way back to the world uses the field
 * of view directly instead of inverting the matrices, so its clamp must stay equal to the one in
 * projectionMatrix().
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RegistryList.h"
#include "platform/Render.h"

namespace {
RegistryList<Camera>& Cameras() {
    static RegistryList<Camera> list;
    return list;
}
} // namespace

void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }

const std::vector<Camera*>& Camera::allCameras() {
    // Shared by all calls: each call refills it, so a reference from an earlier call shows the new
    // order.
    static std::vector<Camera*> sorted;
    sorted = Cameras().items();   // creation order; the copy keeps its capacity
    std::stable_sort(sorted.begin(), sorted.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return sorted;
}

Camera* Camera::main() {
    for (auto* c : Cameras().items())
        if (c->CompareTag("MainCamera")) return c;
    // Without a tagged camera the first enabled one serves; null when there is none.
    return Cameras().items().empty() ? nullptr : Cameras().items().front();
}

// rect.z is a fraction of the screen: 0.5 of 1281 pixels is 640.5, rounded to 641. The minimum of
// 1 keeps aspect() from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rect.z * static_cast<float>(Screen::width)))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rect.w * static_cast<float>(Screen::height)))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4 Camera::worldToCameraMatrix() const {
    Matrix4 pose = glm::translate(Matrix4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip turns the camera's forward +z into the -z that glm::perspective looks along.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const {
    // The clamps keep the projection finite: near 10 with far 5 gives a far plane of 10.01.
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(fov * Math::Deg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(world, 1);
    float depth = glm::dot(world - transform().position(), transform().forward());
    // Points behind the camera come out mirrored, as the projection maths gives them.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {rect.x * static_cast<float>(Screen::width) + v.x * static_cast<float>(pixelWidth()),
            rect.y * static_cast<float>(Screen::height) + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    // Undoes the rect offset and size: with rect.x 0.5 and rect.z 0.5 on a 1000 pixel wide screen,
    // x 750 becomes 0.5.
    return {(screen.x - rect.x * static_cast<float>(Screen::width)) / static_cast<float>(pixelWidth()),
            (screen.y - rect.y * static_cast<float>(Screen::height)) / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Half the view height at distance 1. At 90 degrees it is 1, so v.y 1 at depth 5 lies 5 above
    // the axis. At depth 0 every point is the camera position.
    float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Math::Deg2Rad);
    float x = (v.x * 2 - 1) * t * aspect() * v.z, y = (v.y * 2 - 1) * t * v.z;
    const Transform& tr = transform();
    return tr.position() + tr.right() * x + tr.up() * y + tr.forward() * v.z;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Math::Deg2Rad);
    const Transform& tr = transform();
    Vector3 dir = glm::normalize(tr.right() * ((v.x * 2 - 1) * t * aspect()) + tr.up() * ((v.y * 2 - 1) * t) + tr.forward());
    // From the near plane, like the picture the player sees.
    float along = glm::dot(dir, tr.forward());
    // Slanted rays travel further to the near plane: at distance 0.3 with `along` 0.5, the start
    // is 0.6 along the ray.
    return {tr.position() + dir * (nearClipPlane / along), dir};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }
