#pragma once
// Builds the procedural shapes of PrimitiveDesc as meshes: boxes, spheres, capsules, cylinders,
// cones, planes, height fields and rounded boxes, flat-shaded unless asked to be smooth.
#include <memory>
#include <string>

#include "platform/Render.h"

class PrimitiveBuilder {
public:
    static std::shared_ptr<Mesh> Build(const PrimitiveDesc& desc);
    // Equal for descriptions that build the same mesh.
    static std::string Key(const PrimitiveDesc& desc);
    static bool Same(const PrimitiveDesc& a, const PrimitiveDesc& b);   // cheap, for per-frame checks
    // The rolling ground of a height field without samples, 0..1 at grid point (x, z).
    static float Noise(uint32_t seed, float x, float z);
};
