/*
 * Treats the heights as one row-major grid in the collider's local space, with size.x spanning X
 * and size.y spanning Z. SampleHeight interpolates on the same triangles that GetTriangles emits,
 * so the cell diagonal must stay the same in both or sampled heights would drift from the
 * collision surface.
 */
#include <cmath>

#include "platform/Physics.h"

bool TerrainCollider::SampleHeight(const Vector3& worldPoint, float& height) const {
    // The negated comparison also turns away NaN sizes, which a plain <= 0 test would let through.
    if (resolutionX < 2 || resolutionZ < 2 || !(size.x > 0 && size.y > 0)) return false;
    size_t count = static_cast<size_t>(resolutionX) * static_cast<size_t>(resolutionZ);
    // No heights at all means flat ground at local height 0; any other count must fill the grid
    // exactly.
    if (!heights.empty() && heights.size() != count) return false;
    Vector3 local = transform().InverseTransformPoint(worldPoint);
    // Converts to grid units: with size.x 100 and 11 samples, local.x 25 becomes gx 2.5, which is
    // cell 2 with fx 0.5.
    float gx = local.x / size.x * static_cast<float>(resolutionX - 1);
    float gz = local.z / size.y * static_cast<float>(resolutionZ - 1);
    if (gx < 0 || gz < 0 || gx > static_cast<float>(resolutionX - 1) || gz > static_cast<float>(resolutionZ - 1)) return false;
    // On the far edge gx is 10 in that grid; clamping to cell 9 makes fx 1 and keeps h(x + 1, z)
    // inside the array.
    int x = std::min(static_cast<int>(gx), resolutionX - 2), z = std::min(static_cast<int>(gz), resolutionZ - 2);
    float fx = gx - static_cast<float>(x), fz = gz - static_cast<float>(z);
    auto h = [&](int i, int k) {
        return heights.empty() ? 0.0f : heights[static_cast<size_t>(k) * static_cast<size_t>(resolutionX) + static_cast<size_t>(i)];
    };
    // The same split as the collision triangles: the diagonal from (x + 1, z) to (x, z + 1).
    float y = fx + fz <= 1 ? h(x, z) + fx * (h(x + 1, z) - h(x, z)) + fz * (h(x, z + 1) - h(x, z))
                           : h(x + 1, z + 1) + (1 - fx) * (h(x, z + 1) - h(x + 1, z + 1)) +
                                 (1 - fz) * (h(x + 1, z) - h(x + 1, z + 1));
    height = transform().TransformPoint(Vector3(local.x, y, local.z)).y;
    return true;
}

// The outputs are cleared first, so an unusable grid yields an empty mesh. Vertices stay in local
// space.
void TerrainCollider::GetTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices) const {
    outVertices.clear();
    outIndices.clear();
    if (resolutionX < 2 || resolutionZ < 2) return;
    size_t count = static_cast<size_t>(resolutionX) * static_cast<size_t>(resolutionZ);
    if (!heights.empty() && heights.size() != count) return;
    float dx = size.x / static_cast<float>(resolutionX - 1), dz = size.y / static_cast<float>(resolutionZ - 1);
    outVertices.reserve(count);
    for (int z = 0; z < resolutionZ; ++z)
        for (int x = 0; x < resolutionX; ++x) {
            float y = heights.empty() ? 0.0f : heights[static_cast<size_t>(z) * static_cast<size_t>(resolutionX) + static_cast<size_t>(x)];
            outVertices.emplace_back(static_cast<float>(x) * dx, y, static_cast<float>(z) * dz);
        }
    outIndices.reserve(static_cast<size_t>(resolutionX - 1) * static_cast<size_t>(resolutionZ - 1) * 6);
    for (int z = 0; z + 1 < resolutionZ; ++z)
        for (int x = 0; x + 1 < resolutionX; ++x) {
            // With resolutionX 3, cell (1, 1) has corners 4, 5, 7 and 8. For positive sizes the
            // index order makes both triangles face up.
            int v00 = z * resolutionX + x, v10 = v00 + 1, v01 = v00 + resolutionX, v11 = v01 + 1;
            outIndices.insert(outIndices.end(), {v00, v01, v10, v10, v01, v11});
        }
}
