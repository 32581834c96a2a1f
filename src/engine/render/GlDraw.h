#pragma once
// What GlRenderer's translation units share: the defaults of a material's named floats, the
// distances and sizes that decide what is worth drawing, and small GL helpers.
#include <epoxy/gl.h>

#include <cstddef>

#include "platform/Render.h"

namespace GlDraw {
constexpr float kDefaultEdgeWidth = 0.05f;
constexpr float kDefaultGlossiness = 0.3f;
constexpr float kShadowRadius = 28;        // half the side of the sun's shadowed square [m]
constexpr float kBlobShadowDistance = 40;  // blobs further away are not worth their pixels [m]
// A rounded corner narrower than this on screen looks the same as one bevel [px].
constexpr float kCoarseDetailPixels = 3;
constexpr size_t kMaxCoarseMeshes = 256;   // shapes changed in code each frame must not pile up

inline const Material& MaterialOf(const MeshRenderer& r) {
    static const Material kDefault;   // no material draws white
    return r.material ? *r.material : kDefault;
}
inline Vector3 Rgb(const Color& c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }
inline void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
} // namespace GlDraw
