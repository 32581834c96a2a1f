#pragma once
// Merges the static geometry of a scene (renderers marked isStatic with plain opaque materials)
// into a few large buffers per layer and 24 m cell, baked in world space with the material's
// colour in the vertex colours: hundreds of crates and walls become a handful of draws, each
// still culled by its cell's box. Triangles go to the cell of their centre, so a large mesh
// (the ground) is split too and its pieces out of view or out of a light's reach cost nothing.
// Shapes with a far version (PrimitiveBuilder's coarse one) stay whole in a smaller detail cell
// of their centre, which keeps a second copy with the far versions for when the camera is far
// from it: small cells let near and far props of one area go their own ways, for a few more
// draws.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/GpuMeshCache.h"

class StaticBatcher {
public:
    struct Batch {
        GpuMesh mesh;
        int layer = 0;
        bool castShadows = true;
        Vector3 min{0}, max{0};             // around the batch's triangles: frustum and lights
        Vector3 reachMin{0}, reachMax{0};   // around the renderers it holds: the draw distance
        int triangles = 0;
        // The same cell with far versions of its shapes (coarse.vao 0 when none has one), and the
        // largest fine detail they lose [m]: drawn instead when that detail is too small to see.
        GpuMesh coarse;
        int coarseTriangles = 0;
        float detail = 0;
    };
    ~StaticBatcher();
    // Rebuilds when a static renderer came, went, moved or changed its material; true if it did.
    bool Update();
    const std::vector<Batch>& batches() const { return batches_; }
    bool IsBatched(const MeshRenderer* r) const { return batched_.count(r) > 0; }
    static bool CanBatch(const MeshRenderer& r);
    static constexpr float kCellSize = 24;         // [m]
    static constexpr float kDetailCellSize = 8;    // [m]

private:
    void Clear();
    uint64_t Signature() const;
    std::vector<Batch> batches_;
    std::unordered_set<const MeshRenderer*> batched_;
    uint64_t signature_ = 0;
    bool built_ = false;
};
