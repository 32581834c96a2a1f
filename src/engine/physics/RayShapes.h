#pragma once
// Exact ray tests against the convex primitives, in the shape's own frame. Bullet's general ray
// cast (an iterative convex cast) costs several times more against capsules and boxes, and sight
// rays through a crowd meet many of them. A ray starting inside a shape does not hit it.
#include <btBulletDynamicsCommon.h>

class RayShapes {
public:
    // o: origin, d: unit direction, maxT: length. On a hit: t in (0, maxT] and the outward normal n.
    static bool Box(const btVector3& o, const btVector3& d, float maxT, const btVector3& half, float& t, btVector3& n);
    static bool Sphere(const btVector3& o, const btVector3& d, float maxT, float radius, float& t, btVector3& n);
    // A capsule along `axis` (0 X, 1 Y, 2 Z): the segment ±halfHeight on that axis, grown by radius.
    static bool Capsule(const btVector3& o, const btVector3& d, float maxT, float radius, float halfHeight, int axis,
                        float& t, btVector3& n);
    // Any convex shape our colliders make; false for shapes it does not know (then use Bullet's).
    static bool Shape(const btCollisionShape& shape, const btVector3& o, const btVector3& d, float maxT, bool& hit,
                      float& t, btVector3& n);
};
