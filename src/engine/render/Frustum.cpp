#include "engine/render/Frustum.h"

Frustum::Frustum(const Matrix4& m) {
    // Rows of the matrix, combined (Gribb and Hartmann); glm stores columns.
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (auto& p : planes_) p /= glm::length(Vector3(p));
}

bool Frustum::Intersects(const Vector3& min, const Vector3& max) const {
    for (const auto& p : planes_) {
        // The box corner furthest along the plane's normal.
        Vector3 v(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}
