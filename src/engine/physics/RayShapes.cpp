/*
 * Solves ray hits directly with the shape centred on the origin, so callers must first bring the
 * ray into that frame. Shape picks the solver from Bullet's type tag; Capsule solves its own side
 * and calls Sphere for its two ends. On a miss the solvers leave t and n as they were.
 */
#include "engine/physics/RayShapes.h"

#include <cmath>

// Intersects three slabs: the latest entry is the hit, and the earliest exit must not come before
// it. With o = (-5,0,0), d = (1,0,0) and half = (1,1,1), X gives 4 to 6 while Y and Z set no
// limit, so t is 4 and n is (-1,0,0).
bool RayShapes::Box(const btVector3& o, const btVector3& d, float maxT, const btVector3& half, float& t, btVector3& n) {
    float tNear = -1e30f, tFar = 1e30f;
    int nearAxis = -1;
    float nearSign = 0;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(o[a]) > half[a]) inside = false;
        // A parallel ray never crosses this pair of faces, so it misses outright or the axis sets
        // no limit.
        if (std::abs(d[a]) < 1e-12f) {
            if (std::abs(o[a]) > half[a]) return false;
            continue;
        }
        float inv = 1.0f / d[a];
        float t0 = (-half[a] - o[a]) * inv, t1 = (half[a] - o[a]) * inv;
        float sign = -1;   // entering through the -a face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = a;
            nearSign = sign;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (inside || nearAxis < 0 || tNear <= 0 || tNear > maxT) return false;
    t = tNear;
    n = btVector3(0, 0, 0);
    n[nearAxis] = nearSign;
    return true;
}

bool RayShapes::Sphere(const btVector3& o, const btVector3& d, float maxT, float radius, float& t, btVector3& n) {
    float c = o.length2() - radius * radius;
    if (c <= 0) return false;   // starts inside
    float b = o.dot(d);
    if (b >= 0) return false;   // pointing away
    // The quadratic's leading coefficient is 1 because d is a unit vector. From o = (0,0,-5) along
    // +Z at radius 1, c is 24, b is -5 and disc is 1, so the hit is at 4.
    float disc = b * b - c;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit <= 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit) / radius;
    return true;
}

bool RayShapes::Capsule(const btVector3& o, const btVector3& d, float maxT, float radius, float halfHeight, int axis,
                        float& t, btVector3& n) {
    // Inside: the distance from the origin to the core segment is below the radius.
    btVector3 onAxis(0, 0, 0);
    onAxis[axis] = std::max(-halfHeight, std::min(halfHeight, o[axis]));
    if ((o - onAxis).length2() <= radius * radius) return false;
    // The side: the infinite cylinder, kept where it lies between the caps.
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    float a = d[u] * d[u] + d[v] * d[v];
    float best = 1e30f;
    btVector3 bestN;
    // A ray running along the axis has no side crossing to solve for, and only the end spheres can
    // stop it.
    if (a > 1e-12f) {
        float b = o[u] * d[u] + o[v] * d[v];
        float c = o[u] * o[u] + o[v] * o[v] - radius * radius;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float hit = (-b - std::sqrt(disc)) / a;
            if (hit > 0) {
                float along = o[axis] + d[axis] * hit;
                if (along >= -halfHeight && along <= halfHeight) {
                    best = hit;
                    btVector3 p = o + d * hit;
                    bestN = btVector3(0, 0, 0);
                    bestN[u] = p[u] / radius;
                    bestN[v] = p[v] / radius;
                }
            }
        }
    }
    // The two end spheres.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        float hit;
        btVector3 sn;
        if (Sphere(o - centre, d, best < 1e29f ? best : maxT, radius, hit, sn) && hit < best) {
            best = hit;
            bestN = sn;
        }
    }
    // A side hit was not held to maxT above, so it is tested here.
    if (best > maxT) return false;
    t = best;
    n = bestN;
    return true;
}

// The return value tells whether the shape type is handled, and hit whether the ray struck it. For
// other types hit is left untouched.
bool RayShapes::Shape(const btCollisionShape& shape, const btVector3& o, const btVector3& d, float maxT, bool& hit,
                      float& t, btVector3& n) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = Box(o, d, maxT, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = Sphere(o, d, maxT, static_cast<const btSphereShape&>(shape).getRadius(), t, n);
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto& c = static_cast<const btCapsuleShape&>(shape);
            hit = Capsule(o, d, maxT, c.getRadius(), c.getHalfHeight(), c.getUpAxis(), t, n);
            return true;
        }
        default:
            return false;
    }
}
