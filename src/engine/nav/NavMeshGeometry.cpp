/*
 * Turns colliders into world-space triangles and appends them to a NavMeshInput. Collect empties
 * the input, walks the sources of the given surfaces and hands each accepted collider to
 * AddCollider, which picks a shape helper by the collider's type. Boxes, spheres and capsules are
 * put together from convex polygons, while mesh and terrain triangles are copied through the
 * object's matrix. The runs of solids and the blocked boxes are worked out from counts taken
 * before and after a shape is added, so nothing else may be appended in between.
 */
#include "engine/nav/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {
// Adds a convex polygon, turned to face away from `inside`.
void Polygon(NavMeshInput& out, std::initializer_list<Vector3> corners, const Vector3& inside, uint8_t area) {
    // The corners may turn either way but must follow the edge in order. The direction is tested
    // on transformed points, so a mirroring scale needs no case of its own here.
    std::vector<Vector3> c(corners);
    Vector3 centre(0);
    for (auto& p : c) centre += p;
    centre /= static_cast<float>(c.size());
    if (glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), centre - inside) < 0) std::reverse(c.begin(), c.end());
    int base = out.vertexCount();
    for (auto& p : c) out.AddVertex(p);
    // A fan from the first corner, which is right for convex polygons only: four corners give the
    // triangles (0, 1, 2) and (0, 2, 3).
    for (int k = 1; k + 1 < static_cast<int>(c.size()); ++k) out.AddTriangle(base, base + k, base + k + 1, area);
}

void AddBox(NavMeshInput& out, const Matrix4& m, const Vector3& centre, const Vector3& size, uint8_t area) {
    Vector3 h = 0.5f * size;
    auto at = [&](float x, float y, float z) { return Vector3(m * Vector4(centre + Vector3(x * h.x, y * h.y, z * h.z), 1)); };
    Vector3 in = Vector3(m * Vector4(centre, 1));
    Vector3 p[8];
    // Bits 0, 1 and 2 of the index pick the +x, +y and +z side, so corner 5 (binary 101) lies at
    // +x, -y, +z. The face lists below rely on this numbering.
    for (int i = 0; i < 8; ++i) p[i] = at(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    Polygon(out, {p[0], p[1], p[3], p[2]}, in, area);   // -Z
    Polygon(out, {p[4], p[5], p[7], p[6]}, in, area);   // +Z
    Polygon(out, {p[0], p[1], p[5], p[4]}, in, area);   // -Y
    Polygon(out, {p[2], p[3], p[7], p[6]}, in, area);   // +Y
    Polygon(out, {p[0], p[2], p[6], p[4]}, in, area);   // -X
    Polygon(out, {p[1], p[3], p[7], p[5]}, in, area);   // +X
}

// A prism of `sides` around `axis` (0 X, 1 Y, 2 Z): cylinders, capsules, and spheres roughly.
void AddPrism(NavMeshInput& out, const Matrix4& m, const Vector3& centre, float radius, float halfLength, int axis,
              int sides, uint8_t area) {
    // The corners lie on the circle itself, so the flat sides run inside it: with 8 sides they
    // come as near as about 0.92 of the radius.
    auto local = [&](float a, float along) {
        float u = radius * std::cos(a), v = radius * std::sin(a);
        Vector3 p = axis == 0 ? Vector3(along, u, v) : axis == 1 ? Vector3(u, along, v) : Vector3(u, v, along);
        return Vector3(m * Vector4(centre + p, 1));
    };
    Vector3 in = Vector3(m * Vector4(centre, 1));
    for (int k = 0; k < sides; ++k) {
        float a0 = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        float a1 = 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(sides);
        Polygon(out, {local(a0, -halfLength), local(a1, -halfLength), local(a1, halfLength), local(a0, halfLength)}, in, area);
        // Each slice also closes its part of both caps with a triangle to the cap's centre. With 8
        // sides that makes 16 + 8 + 8 = 32 triangles and a closed shape, as a solid run needs.
        Vector3 top = axis == 0 ? Vector3(halfLength, 0, 0) : axis == 1 ? Vector3(0, halfLength, 0) : Vector3(0, 0, halfLength);
        Polygon(out, {Vector3(m * Vector4(centre + top, 1)), local(a0, halfLength), local(a1, halfLength)}, in, area);
        Polygon(out, {Vector3(m * Vector4(centre - top, 1)), local(a0, -halfLength), local(a1, -halfLength)}, in, area);
    }
}

void AddTriangles(NavMeshInput& out, const Matrix4& m, const std::vector<Vector3>& v, const std::vector<int>& idx,
                  uint8_t area) {
    // Every vertex is appended, used or not, so `base` plus the collider's own index stays right
    // when triangles are skipped.
    int base = out.vertexCount();
    for (auto& p : v) out.AddVertex(Vector3(m * Vector4(p, 1)));
    // A negative determinant, as from a scale of (-1, 1, 1), turns the winding round; swapping two
    // corners makes the faces point outwards again.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        int a = idx[t], b = idx[t + 1], c = idx[t + 2];
        int n = static_cast<int>(v.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;   // the collider reports it
        if (mirrored) std::swap(b, c);
        out.AddTriangle(base + a, base + b, base + c, area);
    }
}

bool Solid(const Collider* c) { return c && !c->isTrigger && c->isActiveAndEnabled(); }
} // namespace

void NavMeshGeometry::AddCollider(const Collider& c, uint8_t area, NavMeshInput& out) {
    if (std::string why = c.OutOfBound(); !why.empty()) {
        Debug::LogError(c.GetType().name + " on \"" + c.gameObject().Path() + "\": " + why +
                        "; it is left out of the navigation mesh");
        return;
    }
    const Matrix4& m = c.transform().localToWorldMatrix();
    int first = out.triangleCount();
    // Records the triangles added since `first`, so it must be called after the shape has been
    // appended.
    auto solid = [&] { out.solids.push_back({first, out.triangleCount() - first}); };
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        AddBox(out, m, box->center, box->size, area);
        solid();
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere becomes an upright prism as tall as its diameter: radius 1 gives a height of 2
        // before the object's scale.
        AddPrism(out, m, sphere->center, sphere->radius, sphere->radius, 1, 8, area);
        solid();
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        int axis = std::clamp(cap->direction, 0, 2);
        // A height below the diameter counts as the diameter: height 1 and radius 0.8 give a half
        // length of 0.8, not 0.5. The round ends become flat caps at full height.
        AddPrism(out, m, cap->center, cap->radius, 0.5f * std::max(cap->height, 2 * cap->radius), axis, 8, area);
        solid();
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        std::vector<Vector3> v;
        std::vector<int> idx;
        std::vector<std::pair<int, int>> parts;
        mesh->GetTriangles(v, idx, &parts);
        AddTriangles(out, m, v, idx, area);
        // Triangles with bad indices are skipped, which would shift the runs: only trust them whole.
        if (out.triangleCount() - first == static_cast<int>(idx.size() / 3))
            for (auto& [start, count] : parts) out.solids.push_back({first + start, count});
    } else if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
        // Terrain adds its triangles but no solid run, so it counts as a surface and is not filled
        // in.
        std::vector<Vector3> v;
        std::vector<int> idx;
        terrain->GetTriangles(v, idx);
        AddTriangles(out, m, v, idx, area);
    }
}

void NavMeshGeometry::Collect(const std::vector<NavMeshSurface*>& surfaces, NavMeshInput& out) {
    out.Clear();
    std::unordered_set<const NavMeshSource*> seen;
    for (NavMeshSurface* surface : surfaces) {
        std::vector<NavMeshSource*> sources = surface->collectObjects == CollectObjects::All
                                                  ? FindObjectsOfType<NavMeshSource>()
                                                  : surface->GetComponentsInChildren<NavMeshSource>();
        for (NavMeshSource* src : sources) {
            if (!seen.insert(src).second) continue;
            int layer = std::clamp(src->gameObject().layer, 0, 31);
            if (!((surface->layerMask >> layer) & 1)) continue;
            // The area ends up as one bit of a 16-bit poly flag, hence the range 0 to 15.
            uint8_t area = static_cast<uint8_t>(std::clamp(src->area, 0, 15));
            std::vector<Collider*> colliders =
                src->includeChildren ? src->GetComponentsInChildren<Collider>() : src->GetComponents<Collider>();
            for (Collider* c : colliders) {
                if (!Solid(c)) continue;
                // A child marked as a source of its own counts as that source.
                if (c->GetComponentInParent<NavMeshSource>() != src) continue;
                int first = out.vertexCount();
                AddCollider(*c, area, out);
                // A collider that was left out adds no vertices; without the second test its
                // inverted box would be stored.
                if (area == 1 && out.vertexCount() > first) {
                    // The box starts inverted so that the first vertex sets both ends. It is
                    // aligned to the world axes, so a rotated collider blocks more ground than its
                    // own outline.
                    NavMeshInput::Volume v{Vector3(1e30f), Vector3(-1e30f)};
                    for (int i = first; i < out.vertexCount(); ++i) {
                        Vector3 p(out.vertices[static_cast<size_t>(i) * 3], out.vertices[static_cast<size_t>(i) * 3 + 1],
                                  out.vertices[static_cast<size_t>(i) * 3 + 2]);
                        v.min = glm::min(v.min, p);
                        v.max = glm::max(v.max, p);
                    }
                    out.blocked.push_back(v);
                }
            }
        }
    }
}
