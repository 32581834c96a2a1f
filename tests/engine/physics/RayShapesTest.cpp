/*
 * Checks the closed-form ray tests for boxes, spheres and capsules against a slow but independent
 * answer. Signed distance functions describe the same shapes, and stepping along a ray until the
 * distance turns negative finds where it enters. Random rays are run through both ways and must
 * agree on hit, distance and normal. A second test pins down the cases with known answers: starts
 * inside, rays pointing away, limited reach and two exact capsule hits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/physics/RayShapes.h"

namespace {
// Signed distance to a box at the origin with half sizes h. Outside, only the axes that stick out
// count; inside, the nearest face gives a negative value. With h = (1, 0.5, 2), the point (2, 0,
// 0) gives 1 and the centre gives -0.5.
float BoxDistance(const btVector3& p, const btVector3& h) {
    btVector3 q(std::abs(p.x()) - h.x(), std::abs(p.y()) - h.y(), std::abs(p.z()) - h.z());
    btVector3 out(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
    return out.length() + std::min(std::max({q.x(), q.y(), q.z()}), 0.0f);
}

// Distance to the nearest point of the middle segment, less the radius. hh is half the segment
// without the caps, so the whole capsule reaches hh + r from its centre.
float CapsuleDistance(const btVector3& p, float r, float hh, int axis) {
    btVector3 c(0, 0, 0);
    c[axis] = std::clamp(p[axis], -hh, hh);
    return (p - c).length() - r;
}

// Our exact ray tests against a plain march along each ray through the shape's signed distance:
// hit or miss, distance and normal must agree for rays from outside (grazing ones aside).
TEST(RayShapes, AgreeWithMarchingTheSignedDistance) {
    struct Shape {
        const char* name;
        std::function<float(const btVector3&)> distance;
        std::function<bool(const btVector3&, const btVector3&, float&, btVector3&)> ray;
    };
    btVector3 half(1.0f, 0.5f, 2.0f);
    std::vector<Shape> shapes = {
        {"box", [&](const btVector3& p) { return BoxDistance(p, half); },
         [&](const btVector3& o, const btVector3& d, float& t, btVector3& n) { return RayShapes::Box(o, d, 12, half, t, n); }},
        {"sphere", [](const btVector3& p) { return p.length() - 0.7f; },
         [](const btVector3& o, const btVector3& d, float& t, btVector3& n) { return RayShapes::Sphere(o, d, 12, 0.7f, t, n); }},
    };
    for (int axis = 0; axis < 3; ++axis)
        shapes.push_back({"capsule", [axis](const btVector3& p) { return CapsuleDistance(p, 0.4f, 0.6f, axis); },
                          [axis](const btVector3& o, const btVector3& d, float& t, btVector3& n) {
                              return RayShapes::Capsule(o, d, 12, 0.4f, 0.6f, axis, t, n);
                          }});
    // A fixed seed, so a failing ray number can be run again.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> u(-1, 1);
    int compared = 0, hits = 0;
    for (auto& shape : shapes) {
        for (int i = 0; i < 400; ++i) {
            // Starts lie 6 m out, beyond the box's farthest corner at about 2.3 m, because the ray
            // tests report no hit from inside.
            btVector3 from = btVector3(u(rng), u(rng), u(rng)).normalized() * 6.0f;
            btVector3 d = (btVector3(u(rng), u(rng), u(rng)) * 0.8f - from).normalized();   // about half hit
            // March in 1 cm steps, then halve down to the surface; `closest` is the deepest point.
            float enter = -1, closest = 1e9f;
            for (float s = 0; s <= 12; s += 0.01f) {
                float dist = shape.distance(from + d * s);
                closest = std::min(closest, dist);
                // Only the first sample inside counts. The surface lies between it and the sample
                // before; the halving keeps lo outside and hi inside.
                if (dist < 0 && enter < 0) {
                    float lo = s - 0.01f, hi = s;
                    for (int k = 0; k < 30; ++k) {
                        float mid = 0.5f * (lo + hi);
                        (shape.distance(from + d * mid) < 0 ? hi : lo) = mid;
                    }
                    enter = hi;
                }
            }
            // Closest is signed, so this drops near misses and shallow cuts alike, where rounding
            // could tip either method.
            if (std::abs(closest) < 2e-3f) continue;   // grazing
            float t = 0;
            btVector3 n;
            bool hit = shape.ray(from, d, t, n);
            ++compared;
            ASSERT_EQ(hit, enter >= 0) << shape.name << " ray " << i;
            if (!hit) continue;
            ++hits;
            EXPECT_NEAR(t, enter, 1e-3f) << shape.name << " ray " << i;
            btVector3 p = from + d * t;
            const float e = 1e-3f;
            // Central differences of the distance, which point along the outward normal. On a flat
            // face the length is 2e; on a box edge two axes give e each, about 1.41e in all, and
            // the check below skips it.
            btVector3 grad(shape.distance(p + btVector3(e, 0, 0)) - shape.distance(p - btVector3(e, 0, 0)),
                           shape.distance(p + btVector3(0, e, 0)) - shape.distance(p - btVector3(0, e, 0)),
                           shape.distance(p + btVector3(0, 0, e)) - shape.distance(p - btVector3(0, 0, e)));
            EXPECT_NEAR(n.length(), 1.0f, 1e-4f);
            if (grad.length() > 1.9f * e) {   // not on an edge, where the normal is not one direction
                EXPECT_GT(n.dot(grad.normalized()), 0.99f) << shape.name << " ray " << i;
            }
        }
    }
    // Five shapes with 400 rays each make 2000. These floors keep the test from passing because
    // most rays were skipped or missed.
    EXPECT_GT(compared, 1700);
    EXPECT_GT(hits, compared / 4);
}

TEST(RayShapes, RaysFromInsideOrPointingAwayMiss) {
    float t;
    btVector3 n;
    EXPECT_FALSE(RayShapes::Box({0.2f, 0, 0}, {1, 0, 0}, 10, {1, 1, 1}, t, n));
    EXPECT_FALSE(RayShapes::Sphere({0, 0.5f, 0}, {0, 1, 0}, 10, 1, t, n));
    // This start is inside the top cap: about 0.32 from the cap's centre at y = 0.6, with a radius
    // of 0.4.
    EXPECT_FALSE(RayShapes::Capsule({0, 0.9f, 0.1f}, {0, -1, 0}, 10, 0.4f, 0.6f, 1, t, n));
    EXPECT_FALSE(RayShapes::Sphere({0, 3, 0}, {0, 1, 0}, 10, 1, t, n));
    EXPECT_FALSE(RayShapes::Box({0, 3, 0}, {0, -1, 0}, 1.5f, {1, 1, 1}, t, n)) << "out of reach";
    ASSERT_TRUE(RayShapes::Capsule({0, 5, 0}, {0, -1, 0}, 10, 0.4f, 0.6f, 1, t, n));
    EXPECT_FLOAT_EQ(t, 4.0f);   // the top cap at 0.6 + 0.4
    EXPECT_NEAR(n.y(), 1.0f, 1e-6f);
    // At y = 0.2 the ray meets the straight part, which spans -0.6 to 0.6, so t = 3 - 0.4.
    ASSERT_TRUE(RayShapes::Capsule({3, 0.2f, 0}, {-1, 0, 0}, 10, 0.4f, 0.6f, 1, t, n));
    EXPECT_FLOAT_EQ(t, 2.6f);   // the side
    EXPECT_NEAR(n.x(), 1.0f, 1e-6f);
}
} // namespace
