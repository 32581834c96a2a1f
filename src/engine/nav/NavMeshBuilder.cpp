/*
 * Turns level triangles into one tile of Detour navigation data by way of Recast. Triangles are
 * marked walkable by slope and area, rasterized into a height field, and the convex solids are
 * filled so that their insides do not count as ground. Filtering, blocking and erosion then narrow
 * the walkable cells, which become regions, contours, polygons and finally the serialized mesh.
 * Each stage reads the result of the one before, so their order matters. Area numbers are shifted
 * by one on the way into Recast and back before Detour sees them.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "platform/Physics.h"

#include <cmath>
#include <algorithm>
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace {
// Recast objects come from its own allocator and must go back through the matching rcFree call.
// These deleters let unique_ptr do that on each early return of Build.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Recast's area codes: 0 is "no area"; walkable area k is stored as k + 1.
constexpr unsigned char kNotWalkable = 1;
// Area 0 becomes 1, so it stays distinct from "no area". Recast keeps six bits of area in a span,
// so the input's areas may go up to 62. kNotWalkable is in the input's numbering, before the
// shift.
unsigned char RecastArea(int area) { return static_cast<unsigned char>(area + 1); }

// Recast sees surfaces: a closed box is hollow, with walkable ground inside it. Each convex solid
// is filled here, column by column, between its lower and upper faces; its own top surface keeps
// its walkable span (the spans merge, and the walkable flag wins at equal tops).
void FillSolids(rcContext& ctx, const NavMeshInput& in, rcHeightfield& hf, int mergeThreshold) {
    // Each triangle of a solid gives one half-space, and the solid is where they all overlap. That
    // holds only for convex solids whose triangles are wound so that their normals point outwards.
    struct Plane {
        float nx, ny, nz, d;   // inside where n·p <= d
    };
    std::vector<Plane> planes;
    for (const auto& solid : in.solids) {
        planes.clear();
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int t = solid.firstTriangle; t < solid.firstTriangle + solid.triangleCount; ++t) {
            const float* v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = &in.vertices[static_cast<size_t>(in.triangles[static_cast<size_t>(3 * t + k)]) * 3];
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], v[k][a]);
                    hi[a] = std::max(hi[a], v[k][a]);
                }
            }
            float e0[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
            float e1[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
            Plane p{e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0], 0};
            float len = std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz);
            // A triangle without area has no usable normal. Its corners have already widened the
            // bounds, and the neighbouring faces still bound the solid.
            if (len < 1e-12f) continue;
            p.nx /= len;
            p.ny /= len;
            p.nz /= len;
            p.d = p.nx * v[0][0] + p.ny * v[0][1] + p.nz * v[0][2];
            planes.push_back(p);
        }
        const float cs = hf.cs, ch = hf.ch;
        // Only the columns under the solid's bounds are visited, clamped to the grid.
        int x0 = std::max(0, static_cast<int>((lo[0] - hf.bmin[0]) / cs));
        int x1 = std::min(hf.width - 1, static_cast<int>((hi[0] - hf.bmin[0]) / cs));
        int z0 = std::max(0, static_cast<int>((lo[2] - hf.bmin[2]) / cs));
        int z1 = std::min(hf.height - 1, static_cast<int>((hi[2] - hf.bmin[2]) / cs));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // The column is tested at the cell's centre, so a solid that covers just a cell's
                // edge adds nothing there.
                float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
                float bottom = lo[1], top = hi[1];
                bool inside = true;
                for (const Plane& p : planes) {
                    // With x and z fixed, the plane leaves ny * y <= rest. An upward face
                    // therefore limits the top and a downward one, where dividing by a negative ny
                    // turns the sign round, the bottom. For a box from 0 to 2 the top face gives 2
                    // / 1 = 2 and the bottom face 0 / -1 = 0.
                    float rest = p.d - p.nx * px - p.nz * pz;
                    // A vertical face does not limit y; the whole column is inside or outside it.
                    // The small tolerance keeps columns that lie on the face.
                    if (std::abs(p.ny) < 1e-6f) {
                        if (rest < -1e-5f) inside = false;
                    } else if (p.ny > 0) {
                        top = std::min(top, rest / p.ny);
                    } else {
                        bottom = std::max(bottom, rest / p.ny);
                    }
                    if (!inside) break;
                }
                if (!inside || top <= bottom) continue;
                // Rounded outwards to whole cells: with the grid's bottom at -0.1 and cells 0.2
                // high, a solid from 0 to 1 runs from 0.5 to 5.5 and fills cells 0 to 6. Rounding
                // the top up matches how Recast rasterized the solid's own top face, which the
                // merge below relies on.
                int smin = std::max(0, static_cast<int>(std::floor((bottom - hf.bmin[1]) / ch)));
                int smax = std::min(RC_SPAN_MAX_HEIGHT, static_cast<int>(std::ceil((top - hf.bmin[1]) / ch)));
                if (smax <= smin) continue;
                // When spans merge and their tops differ by at most mergeThreshold cells, Recast
                // keeps the higher area code. The null area is 0, so filling does not erase a
                // walkable top.
                rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), RC_NULL_AREA,
                          mergeThreshold);
            }
    }
}
} // namespace

// Returns false with the reason in error and data left empty; on success data holds the whole
// tile. Triangles must be wound so that ground normals point up.
bool NavMeshBuilder::Build(const NavMeshInput& input, const NavMeshBuildSettings& s, std::vector<unsigned char>& data,
                           std::string& error) {
    data.clear();
    const int nv = input.vertexCount(), nt = input.triangleCount();
    if (nt == 0) {
        error = "no walkable geometry (no solid colliders under NavMeshSource objects)";
        return false;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Each rounding errs against the agent: height and radius go up, climb goes down. With cells
    // 0.3 high, a height of 2 is 6.67 and becomes 7, while a climb of 0.5 is 1.67 and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Recast counts region areas in cells, so they are divided by a cell's area: with cells of
    // 0.25 the merge area is 20 / 0.0625 = 320.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    // Six is also the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(input.vertices.data(), nv, cfg.bmin, cfg.bmax);
    // Half a cell lower, and the result half a cell back up below: mesh heights then sit within
    // half a cell of the real ground instead of up to a whole cell above it.
    cfg.bmin[1] -= 0.5f * cfg.ch;
    cfg.bmax[1] += cfg.ch;
    // In floats first: a grid size past an int's range would wrap, and Recast would allocate it.
    constexpr float kMaxCells = 4096;
    const float cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs, cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    // Written as a negated "fits" test because comparisons with NaN are false: a NaN extent is
    // refused here instead of passing.
    if (!(cellsX <= kMaxCells && cellsZ <= kMaxCells && cfg.bmax[1] - cfg.bmin[1] <= 2 * Collider::kMaxSize)) {
        error = "the level spans " + std::to_string(cellsX) + " × " + std::to_string(cellsZ) +
                " cells and " + std::to_string(cfg.bmax[1] - cfg.bmin[1]) + " m in height; at most 4096 cells a side (raise cellSize) and " +
                std::to_string(static_cast<int>(2 * Collider::kMaxSize)) + " m";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > 4096 || cfg.height > 4096) {
        error = "the level is " + std::to_string(cfg.width) + " × " + std::to_string(cfg.height) +
                " cells; at most 4096 a side (raise cellSize)";
        return false;
    }

    // Triangles walkable by slope keep their source's area; the rest block.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    // The normal's y component is the cosine of the slope, so a larger value means flatter ground.
    // With a limit of 45 degrees the bound is 0.707; a 30 degree slope has 0.866 and passes, a 60
    // degree one has 0.5 and blocks.
    const float walkableY = std::cos(cfg.walkableSlopeAngle * 3.14159265f / 180.0f);
    for (int t = 0; t < nt; ++t) {
        const float* a = &input.vertices[static_cast<size_t>(input.triangles[static_cast<size_t>(3 * t)]) * 3];
        const float* b = &input.vertices[static_cast<size_t>(input.triangles[static_cast<size_t>(3 * t + 1)]) * 3];
        const float* c = &input.vertices[static_cast<size_t>(input.triangles[static_cast<size_t>(3 * t + 2)]) * 3];
        float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        int area = input.areas[static_cast<size_t>(t)];
        // Triangles that fail stay in the mesh with the null area, so walls and steep faces still
        // stand in the way. The length test keeps triangles without area from dividing by zero.
        if (len > 0 && n[1] / len > walkableY && area != kNotWalkable) areas[static_cast<size_t>(t)] = RecastArea(area);
    }

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    if (!rcRasterizeTriangles(&ctx, input.vertices.data(), nv, input.triangles.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        error = "rasterizing the triangles failed";
        return false;
    }
    // Has to come before the filters and the compact field, which judge the free space above each
    // span; a hollow box would otherwise offer ground inside it.
    FillSolids(ctx, input, *solid, cfg.walkableClimb);
    // Must run before the ledge filter: it makes low obstacles on walkable ground walkable again,
    // and afterwards it would bring back spans that filter had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "building the compact height field failed";
        return false;
    }
    // The compact field holds its own copy of what later stages need, so the large height field is
    // released early.
    solid.reset();
    // Before the erosion, so agents keep their radius away from blocked ground too.
    for (auto& v : input.blocked) {
        // The box is stretched because floor heights are rounded to cells. With cells 0.2 high and
        // a climb of 0.4, a volume from 0 to 1 marks floors from -0.2 to 1.6.
        float lo[3] = {v.min.x, v.min.y - cfg.ch, v.min.z};
        float hi[3] = {v.max.x, v.max.y + s.agentMaxClimb + cfg.ch, v.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "eroding by the agent radius failed";
        return false;
    }
    // Watershed regions: tidier polygons for crowds than the faster monotone split.
    if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building regions failed";
        return false;
    }
    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "building contours failed";
        return false;
    }
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "building polygons failed";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact field again, which is why that field outlives the contours.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "building the height detail failed";
        return false;
    }
    if (pmesh->npolys == 0) {
        error = "nothing is walkable (check the agent size and max slope against the level)";
        return false;
    }
    // Recast's vertex indices are 16 bits wide, with 0xffff reserved for "no vertex".
    if (pmesh->nverts >= 0xffff) {
        error = "too many mesh vertices for one tile (raise cellSize)";
        return false;
    }
    // Polygon vertices are stored in cells above bmin, so moving the bounds moves them: one cell
    // up from -0.1 with cells 0.2 high was 0.1 and is now 0. Detail vertices are plain world
    // positions and need their own shift.
    pmesh->bmin[1] -= 0.5f * cfg.ch;
    pmesh->bmax[1] -= 0.5f * cfg.ch;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= 0.5f * cfg.ch;

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Takes back the shift made by RecastArea. The flags must be set here, as Recast leaves
        // them at zero and Detour's standard query filter rejects polygons without a matching
        // flag.
        int area = pmesh->areas[i] > 0 ? pmesh->areas[i] - 1 : 0;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = AreaFlag(area);
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants the agent's sizes in world units, not the cell counts given to Recast.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* out = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &out, &size)) {
        error = "creating the navigation mesh data failed";
        return false;
    }
    // Detour allocated the buffer, so it is copied into the caller's vector and returned through
    // dtFree.
    data.assign(out, out + size);
    dtFree(out);
    return true;
}
