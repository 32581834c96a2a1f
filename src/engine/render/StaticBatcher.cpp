#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

StaticBatcher::~StaticBatcher() { Clear(); }

void StaticBatcher::Clear() {
    for (auto& b : batches_) GpuMeshCache::Free(b.mesh);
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
        Vector3 min{1e30f}, max{-1e30f};
    };
    // Key: layer, shadow casting, cell x, cell z.
    std::map<std::tuple<int, bool, int, int>, Building> cells;
    for (auto* r : MeshRenderer::All()) {
        if (!CanBatch(*r)) continue;
        const Mesh& mesh = *r->sharedMesh();
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        Vector3 c = (lo + hi) * 0.5f;
        auto key = std::make_tuple(r->gameObject().layer, r->castShadows, static_cast<int>(std::floor(c.x / kCellSize)),
                                   static_cast<int>(std::floor(c.z / kCellSize)));
        Building& b = cells[key];
        const Matrix4& w = r->transform().localToWorldMatrix();
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(w)));
        Color tint = r->material ? r->material->color : Color::White();
        uint32_t base = static_cast<uint32_t>(b.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            Color vc = mesh.colors.empty() ? Color::White() : mesh.colors[i];
            Vector3 n = mesh.normals.empty() ? Vector3(0, 1, 0) : glm::normalize(nm * mesh.normals[i]);
            GpuVertex v;
            GpuMeshCache::FillVertex(v, Vector3(w * Vector4(mesh.vertices[i], 1)), n,
                                     {vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, 1},
                                     mesh.uv.empty() ? Vector2(0) : mesh.uv[i]);
            b.vertices.push_back(v);
        }
        for (uint32_t t : mesh.triangles) b.indices.push_back(base + t);
        b.min = glm::min(b.min, lo);
        b.max = glm::max(b.max, hi);
        batched_.insert(r);
    }
    for (auto& [key, b] : cells) {
        Batch batch;
        batch.mesh = GpuMeshCache::Upload(b.vertices, b.indices);
        batch.layer = std::get<0>(key);
        batch.castShadows = std::get<1>(key);
        batch.min = b.min;
        batch.max = b.max;
        batch.triangles = static_cast<int>(b.indices.size() / 3);
        batches_.push_back(batch);
    }
    return true;
}
