#pragma once
// The level geometry a navigation mesh is built from: world-space triangles, each with the area
// of the source it came from.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

struct NavMeshInput {
    std::vector<float> vertices;     // x, y, z per vertex [m]
    std::vector<int> triangles;      // three vertex indices per triangle
    std::vector<uint8_t> areas;      // one per triangle: 0 walkable, 1 not walkable, 2 to 15 areas of their own
    // Boxes whose ground is not walkable whatever lies there (a flat hazard on a floor would
    // otherwise merge into the floor under it).
    struct Volume {
        Vector3 min, max;
    };
    std::vector<Volume> blocked;
    // Runs of triangles that close a convex solid (a box, a pillar): filled in, not just their
    // surfaces, so the ground inside them is not walkable.
    struct Solid {
        int firstTriangle, triangleCount;
    };
    std::vector<Solid> solids;

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas.size()); }
    int AddVertex(const Vector3& v) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
        return vertexCount() - 1;
    }
    void AddTriangle(int a, int b, int c, uint8_t area) {
        triangles.insert(triangles.end(), {a, b, c});
        areas.push_back(area);
    }
    void Clear() {
        vertices.clear();
        triangles.clear();
        areas.clear();
        blocked.clear();
        solids.clear();
    }
};
