#pragma once
// The six planes of a view, for throwing away what a camera cannot see.
#include "platform/Math.h"

class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection);
    // False only when the box is wholly outside one plane (so a few boxes near corners pass).
    bool Intersects(const Vector3& min, const Vector3& max) const;

private:
    Vector4 planes_[6];   // inside where dot(plane.xyz, p) + plane.w >= 0
};
