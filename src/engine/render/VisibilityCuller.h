#pragma once
// Which renderers a camera draws: enabled, in its culling mask, inside its view and within the
// quality level's draw distance. The same test runs headless, so tests can check it.
#include <vector>

#include "platform/Render.h"

class VisibilityCuller {
public:
    // Appends to `out` (cleared first) in creation order; returns the count.
    static int Collect(const Camera& camera, std::vector<MeshRenderer*>& out);
    // The distance beyond which nothing is drawn for this camera [m].
    static float DrawDistance(const Camera& camera);
    static bool InMask(int cullingMask, int layer) { return (static_cast<unsigned>(cullingMask) >> layer) & 1u; }
    // Whether a world box is seen: inside the view and within `drawDistance` of `eye`.
    static bool Visible(const class Frustum& frustum, const Vector3& eye, float drawDistance, const Vector3& min,
                        const Vector3& max);
};
