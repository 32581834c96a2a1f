#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/PrimitiveBuilder.h"

StaticBatcher::~StaticBatcher() { Clear(); }

void StaticBatcher::Clear() {
    for (auto& b : batches_) {
        GpuMeshCache::Free(b.mesh);
        GpuMeshCache::Free(b.coarse);
    }
    batches_.clear();
    batched_.clear();
}

bool StaticBatcher::CanBatch(const MeshRenderer& r) {
    if (!r.isStatic || !r.sharedMesh()) return false;
    const Material* m = r.material.get();
    if (!m) return true;
    // Anything a draw would set per object keeps the object out of the merged buffers.
    return m->texture.empty() && !m->transparent && !m->unlit && !m->doubleSided && m->color.a >= 0.999f &&
           m->emission == Color::Black() && m->GetFloat("_Cutoff") <= 0 && !m->HasProperty("_Glossiness");
}

uint64_t StaticBatcher::Signature() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(MeshRenderer::registryVersion());
    for (auto* r : MeshRenderer::All()) {
        if (!r->isStatic) continue;
        mix(reinterpret_cast<uintptr_t>(r));
        mix(r->transform().version());
        mix(r->material ? r->material->version() : 0);
        mix(reinterpret_cast<uintptr_t>(r->material.get()));
        mix(r->sharedMesh() ? r->sharedMesh()->id() : 0);
        mix(static_cast<uint64_t>(r->gameObject().layer));
    }
    return h;
}

bool StaticBatcher::Update() {
    uint64_t sig = Signature();
    if (built_ && sig == signature_) return false;
    signature_ = sig;
    built_ = true;
    Clear();
    struct Building {
        std::vector<GpuVertex> vertices;
        std::vector<uint32_t> indices;
        Vector3 min{1e30f}, max{-1e30f};             // around its own triangles
        std::tuple<int, bool, int, int, bool> home;  // the cell of the renderers they came from
    };
    // Key: layer, shadow casting, cell x, cell z of the renderer's centre and whether that is a
    // detail cell, then the cell of the triangle's centre.
    using Cell = std::tuple<int, bool, int, int, bool>;
    using Key = std::tuple<Cell, int, int>;
    std::map<Key, Building> cells;
    // Around all the renderers whose centre is in a cell: what the draw distance is measured to.
    std::map<Cell, std::pair<Vector3, Vector3>> reach;
    // Each triangle goes to the cell of its centre, so a large mesh (the ground) is split into
    // pieces that are culled, and given only the lights near them, one by one.
    struct Piece {
        Building* cell;
        std::vector<uint32_t> remap;   // mesh vertex -> cell vertex (kNone until used)
    };
    constexpr uint32_t kNone = ~0u;
    std::vector<GpuVertex> world;
    std::vector<Piece> pieces;
    std::map<Key, Building> coarseCells;   // the same, with far versions of the shapes that have one
    std::map<Cell, float> detail;          // the largest fine detail of those shapes in a cell [m]
    // Adds one mesh of a renderer, in world space, to the cells. A shape with a far version keeps
    // all its triangles in its home cell, so the near and far versions never meet at a seam.
    auto add = [&](const MeshRenderer& r, const Mesh& mesh, std::map<Key, Building>& into, const Cell& home, bool whole) {
        const Matrix4& w = r.transform().localToWorldMatrix();
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(w)));
        Color tint = r.material ? r.material->color : Color::White();
        world.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            Color vc = mesh.colors.empty() ? Color::White() : mesh.colors[i];
            Vector3 n = mesh.normals.empty() ? Vector3(0, 1, 0) : glm::normalize(nm * mesh.normals[i]);
            GpuMeshCache::FillVertex(world[i], Vector3(w * Vector4(mesh.vertices[i], 1)), n,
                                     {vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, 1},
                                     mesh.uv.empty() ? Vector2(0) : mesh.uv[i]);
        }
        pieces.clear();
        auto position = [&](uint32_t i) { return Vector3(world[i].position[0], world[i].position[1], world[i].position[2]); };
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const uint32_t* tri = &mesh.triangles[t];
            Vector3 c = (position(tri[0]) + position(tri[1]) + position(tri[2])) / 3.0f;
            Key key = whole ? Key(home, std::get<2>(home), std::get<3>(home))
                            : Key(home, static_cast<int>(std::floor(c.x / kCellSize)), static_cast<int>(std::floor(c.z / kCellSize)));
            Building* cell = &into[key];
            Piece* piece = nullptr;
            for (auto& p : pieces)
                if (p.cell == cell) piece = &p;
            if (!piece) {
                pieces.push_back({cell, std::vector<uint32_t>(mesh.vertices.size(), kNone)});
                piece = &pieces.back();
                cell->home = home;
            }
            for (int k = 0; k < 3; ++k) {
                uint32_t& to = piece->remap[tri[k]];
                if (to == kNone) {
                    to = static_cast<uint32_t>(cell->vertices.size());
                    cell->vertices.push_back(world[tri[k]]);
                    cell->min = glm::min(cell->min, position(tri[k]));
                    cell->max = glm::max(cell->max, position(tri[k]));
                }
                cell->indices.push_back(to);
            }
        }
    };
    for (auto* r : MeshRenderer::All()) {
        if (!CanBatch(*r)) continue;
        const Mesh& mesh = *r->sharedMesh();
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        Vector3 centre = (lo + hi) * 0.5f;
        bool coarse = !r->mesh && PrimitiveBuilder::HasCoarse(r->primitive);
        float size = coarse ? kDetailCellSize : kCellSize;
        Cell home(r->gameObject().layer, r->castShadows, static_cast<int>(std::floor(centre.x / size)),
                  static_cast<int>(std::floor(centre.z / size)), coarse);
        auto [box, fresh] = reach.try_emplace(home, lo, hi);
        if (!fresh) box->second = {glm::min(box->second.first, lo), glm::max(box->second.second, hi)};
        add(*r, mesh, cells, home, coarse);
        if (coarse) {
            add(*r, *PrimitiveBuilder::Build(r->primitive, true), coarseCells, home, true);
            float& d = detail[home];
            d = std::max(d, PrimitiveBuilder::CoarseDetail(r->primitive, r->transform().lossyScale()));
        } else {
            add(*r, mesh, coarseCells, home, false);
        }
        batched_.insert(r);
    }
    for (auto& [key, b] : cells) {
        Batch batch;
        batch.mesh = GpuMeshCache::Upload(b.vertices, b.indices);
        batch.layer = std::get<0>(b.home);
        batch.castShadows = std::get<1>(b.home);
        batch.min = b.min;
        batch.max = b.max;
        batch.reachMin = reach[b.home].first;
        batch.reachMax = reach[b.home].second;
        batch.triangles = static_cast<int>(b.indices.size() / 3);
        if (auto d = detail.find(b.home); d != detail.end()) {
            // Only cells whose shapes have far versions need a far copy.
            const Building& c = coarseCells[key];
            batch.coarse = GpuMeshCache::Upload(c.vertices, c.indices);
            batch.coarseTriangles = static_cast<int>(c.indices.size() / 3);
            batch.detail = d->second;
        }
        batches_.push_back(batch);
    }
    return true;
}
