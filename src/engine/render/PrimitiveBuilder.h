#pragma once
// Builds the procedural shapes of PrimitiveDesc as meshes: boxes, spheres, capsules, cylinders,
// cones, planes, height fields and rounded boxes, flat-shaded unless asked to be smooth.
#include <memory>
#include <string>

#include "platform/Render.h"

class PrimitiveBuilder {
public:
    // `coarse` is the far version a renderer draws when the shape's fine detail spans a pixel or
    // two on screen: a rounded box with one bevel per rounded edge (108 triangles instead of 588),
    // a sphere, capsule, cylinder or cone with half its segments and rings (a square section at
    // least). Shapes with no coarser version build as usual.
    static std::shared_ptr<Mesh> Build(const PrimitiveDesc& desc, bool coarse = false);
    static bool HasCoarse(const PrimitiveDesc& desc);
    // The size of what the coarse version loses, for a shape drawn at `scale` [m].
    static float CoarseDetail(const PrimitiveDesc& desc, const Vector3& scale);
    // Equal for descriptions that build the same mesh.
    static std::string Key(const PrimitiveDesc& desc);
    static bool Same(const PrimitiveDesc& a, const PrimitiveDesc& b);   // cheap, for per-frame checks
    // The rolling ground of a height field without samples, 0..1 at grid point (x, z).
    static float Noise(uint32_t seed, float x, float z);
};
