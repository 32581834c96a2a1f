/*
 * Builds a mesh collider's triangle list from its own vertices and indices followed by those of
 * its primitives. GetTriangles calls AddPrimitive for each primitive, which describes the faces
 * around the local origin, and PrimitiveBuilder winds, rotates, moves and appends them to the same
 * two arrays.
 */
#include <algorithm>
#include <cmath>

#include "platform/Physics.h"

namespace {
// Appends the primitive's triangles, each wound so that (b - a) × (c - a) points out of the solid.
class PrimitiveBuilder {
public:
    PrimitiveBuilder(std::vector<Vector3>& v, std::vector<int>& i, const MeshPrimitive& p)
        : verts_(v), idx_(i), rotation_(Math::Euler(p.rotation)), position_(p.position) {}

    // Takes three or more corners of a flat convex face, in order round its edge. If the normal of
    // the first three points towards `inside`, the order is reversed. The test runs before the
    // rotation, which keeps the winding.
    void Polygon(std::initializer_list<Vector3> corners, const Vector3& inside) {
        std::vector<Vector3> c(corners);
        Vector3 centre(0);
        for (auto& p : c) centre += p;
        centre /= static_cast<float>(c.size());
        Vector3 n = glm::cross(c[1] - c[0], c[2] - c[0]);
        if (glm::dot(n, centre - inside) < 0) std::reverse(c.begin(), c.end());
        int base = static_cast<int>(verts_.size());
        for (auto& p : c) verts_.push_back(position_ + rotation_ * p);
        // Splits the face into a fan from its first corner: four corners at base 8 give (8, 9, 10)
        // and (8, 10, 11).
        for (size_t k = 1; k + 1 < c.size(); ++k)
            idx_.insert(idx_.end(), {base, base + static_cast<int>(k), base + static_cast<int>(k) + 1});
    }

private:
    std::vector<Vector3>& verts_;
    std::vector<int>& idx_;
    Quaternion rotation_;
    Vector3 position_;
};

void AddPrimitive(const MeshPrimitive& p, std::vector<Vector3>& verts, std::vector<int>& idx) {
    PrimitiveBuilder b(verts, idx, p);
    // A negative size would otherwise mirror the corners.
    Vector3 h = 0.5f * glm::abs(p.size);
    switch (p.shape) {
        case MeshPrimitiveShape::Box: {
            Vector3 o(0);
            b.Polygon({{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, o);
            b.Polygon({{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}, o);
            b.Polygon({{-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, o);
            b.Polygon({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, o);
            b.Polygon({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, o);
            b.Polygon({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}}, o);
            break;
        }
        case MeshPrimitiveShape::Ramp: {
            Vector3 A(-h.x, -h.y, -h.z), B(h.x, -h.y, -h.z), C(h.x, -h.y, h.z), D(-h.x, -h.y, h.z);
            Vector3 E(-h.x, h.y, h.z), F(h.x, h.y, h.z);
            // The centroid of the triangular cross-section. The origin would not do: it lies in
            // the sloping face, so the winding test there would come out as zero.
            Vector3 inside(0, -h.y / 3, h.z / 3);
            b.Polygon({A, B, C, D}, inside);
            b.Polygon({D, C, F, E}, inside);
            b.Polygon({A, B, F, E}, inside);
            b.Polygon({A, D, E}, inside);
            b.Polygon({B, C, F}, inside);
            break;
        }
        case MeshPrimitiveShape::Cylinder: {
            int n = std::clamp(p.segments, 3, 64);
            // Only size.x sets the radius; size.z is not used.
            float r = h.x;
            Vector3 o(0);
            auto at = [&](int k, float y) {
                // The wrap makes corner n the same as corner 0, so the last side closes without a
                // gap from rounding.
                float a = 6.2831853f * static_cast<float>(k % n) / static_cast<float>(n);
                return Vector3(r * std::cos(a), y, r * std::sin(a));
            };
            for (int k = 0; k < n; ++k) {
                b.Polygon({at(k, -h.y), at(k + 1, -h.y), at(k + 1, h.y), at(k, h.y)}, o);
                b.Polygon({Vector3(0, h.y, 0), at(k, h.y), at(k + 1, h.y)}, o);
                b.Polygon({Vector3(0, -h.y, 0), at(k, -h.y), at(k + 1, -h.y)}, o);
            }
            break;
        }
        case MeshPrimitiveShape::Quad:
            // A single face has no inside, so a point below it makes it face up before rotation.
            b.Polygon({{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}}, Vector3(0, -1, 0));
            break;
    }
}
} // namespace

void MeshCollider::GetTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices,
                                std::vector<std::pair<int, int>>* solids) const {
    outVertices = vertices;
    outIndices = indices;
    if (solids) solids->clear();
    for (auto& p : primitives) {
        // Counted in triangles, not indices. After a mesh of 2 triangles, a box is recorded as (2,
        // 12). The collider's own mesh and quads are left out of `solids`.
        int first = static_cast<int>(outIndices.size() / 3);
        AddPrimitive(p, outVertices, outIndices);
        int count = static_cast<int>(outIndices.size() / 3) - first;
        if (solids && p.shape != MeshPrimitiveShape::Quad && count > 0) solids->emplace_back(first, count);
    }
}
