// Meshes: bounds, flat and smooth normals, vertex-coloured meshes from data, shared primitives.
#include <atomic>
#include <cmath>
#include <map>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "engine/render/PrimitiveBuilder.h"
#include "platform/Render.h"

namespace {
// Starts at 1 and is atomic, so meshes constructed at the same moment on different threads still
// draw different ids.
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}
// A copy carries all the mesh data but draws its own id, so two live meshes do not share one even
// when their contents match.
Mesh::Mesh(const Mesh& o)
    : assetPath(o.assetPath), vertices(o.vertices), normals(o.normals), colors(o.colors), uv(o.uv),
      triangles(o.triangles), boundsMin(o.boundsMin), boundsMax(o.boundsMax), id_(nextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& o) {
    // Assigning a mesh to itself changes nothing, so it returns before the id moves on.
    if (this == &o) return *this;
    assetPath = o.assetPath;
    vertices = o.vertices;
    normals = o.normals;
    colors = o.colors;
    uv = o.uv;
    triangles = o.triangles;
    boundsMin = o.boundsMin;
    boundsMax = o.boundsMax;
    id_ = nextMeshId++;   // a changed mesh is a new mesh to the GPU cache
    return *this;
}

// Must be called again after the vertices change. A mesh with no vertices gets a zero-size box at
// the origin.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3(0);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: vertices at x = 5 and x = 7
    // give 5 to 7, not 0 to 7.
    boundsMin = boundsMax = vertices[0];
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

// Gives each triangle three vertices of its own, since a shared vertex can hold only one normal. A
// quad of 4 vertices and 6 indices comes out as 6 vertices with indices 0 to 5. Indices must be in
// range, and colors and uv either empty or as long as the vertices.
void Mesh::MakeFlat() {
    std::vector<Vector3> pv, pn;
    std::vector<Color> pc;
    std::vector<Vector2> pu;
    std::vector<uint32_t> pt;
    pv.reserve(triangles.size());
    // Written as t + 2 < size because size() - 2 would wrap round on an empty list. One or two
    // leftover indices are skipped.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t i[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        Vector3 n = glm::cross(vertices[i[1]] - vertices[i[0]], vertices[i[2]] - vertices[i[0]]);
        float len = glm::length(n);
        // A triangle with no area has no direction; pointing its normal up avoids dividing by
        // zero.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
        for (uint32_t k : i) {
            pt.push_back(static_cast<uint32_t>(pv.size()));
            pv.push_back(vertices[k]);
            pn.push_back(n);
            // Missing colors turn white and missing uv turn zero, so afterwards all the vertex
            // arrays have the same length.
            pc.push_back(colors.empty() ? Color::White() : colors[k]);
            pu.push_back(uv.empty() ? Vector2(0) : uv[k]);
        }
    }
    // The old arrays are replaced only now, because the loop reads them through the old indices.
    vertices = std::move(pv);
    normals = std::move(pn);
    colors = std::move(pc);
    uv = std::move(pu);
    triangles = std::move(pt);
}

// Keeps the shared vertices and averages the faces around each one. The cross products are added
// unnormalised, so big triangles count for more: area 2 facing up and area 0.5 facing +x sum to
// (1, 4, 0), which leans mostly up.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);   // length = 2 x area
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, still has a zero sum here and
        // gets the up normal.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
}

// Stops at the first problem and writes error only then. Empty normals, colors or uv count as
// absent and pass.
bool Mesh::Validate(std::string& error) const {
    if (triangles.size() % 3 != 0) {
        error = "the triangle list holds " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size()) {
            error = "triangle index " + std::to_string(triangles[i]) + " at [" + std::to_string(i) + "] is past the " +
                    std::to_string(vertices.size()) + " vertices";
            return false;
        }
    if (!normals.empty() && normals.size() != vertices.size()) {
        error = "normals: " + std::to_string(normals.size()) + " for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (!colors.empty() && colors.size() != vertices.size()) {
        error = "colors: " + std::to_string(colors.size()) + " for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (!uv.empty() && uv.size() != vertices.size()) {
        error = "uv: " + std::to_string(uv.size()) + " for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    return true;
}

// Returns null with error filled in on failure. Only a finished mesh reaches the cache, so a
// failed path is read again on the next call.
std::shared_ptr<const Mesh> Mesh::LoadAsset(const std::string& path, std::string& error) {
    static AssetCache<const Mesh> cache;
    if (auto hit = cache.Find(path)) return hit;
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    LoadContext ctx;
    ctx.file = path;
    auto mesh = std::make_shared<Mesh>();
    mesh->assetPath = path;
    if (!j.is_object() || !j.contains("vertices") || !j.contains("triangles")) {
        error = path + ": a mesh needs \"vertices\" and \"triangles\"";
        return nullptr;
    }
    {
        LoadContext::FieldScope s(ctx, "vertices");
        FieldCodec<std::vector<Vector3>>::Read(mesh->vertices, j["vertices"], ctx);
    }
    {
        LoadContext::FieldScope s(ctx, "triangles");
        std::vector<int> tris;
        FieldCodec<std::vector<int>>::Read(tris, j["triangles"], ctx);
        // Indices are read as signed so a negative one can be seen; cast directly, -1 would become
        // 4294967295. One report is enough, so the loop stops there.
        for (int t : tris) {
            if (t < 0) {
                ctx.Error("a triangle index cannot be negative, got " + std::to_string(t));
                break;
            }
            mesh->triangles.push_back(static_cast<uint32_t>(t));
        }
    }
    if (j.contains("colors")) {
        LoadContext::FieldScope s(ctx, "colors");
        FieldCodec<std::vector<Color>>::Read(mesh->colors, j["colors"], ctx);
    }
    if (j.contains("uv")) {
        LoadContext::FieldScope s(ctx, "uv");
        FieldCodec<std::vector<Vector2>>::Read(mesh->uv, j["uv"], ctx);
    }
    bool flat = true;
    if (j.contains("flat")) {
        LoadContext::FieldScope s(ctx, "flat");
        FieldCodec<bool>::Read(flat, j["flat"], ctx);
    }
    // A misspelt field such as "color" fails the load instead of quietly giving a white mesh.
    for (auto& [key, v] : j.items())
        if (key != "vertices" && key != "triangles" && key != "colors" && key != "uv" && key != "flat") {
            LoadContext::FieldScope s(ctx, key);
            ctx.Error("unknown mesh field (meshes have vertices, triangles, colors, uv, flat)");
        }
    std::string why;
    // Runs only when every field read cleanly, so a half-read array does not add a second,
    // misleading error. It has to come before the normals are made, as both ways index the arrays
    // unchecked.
    if (ctx.ok() && !mesh->Validate(why)) ctx.Error(why);
    if (!ctx.ok()) {
        error.clear();
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "; ") + e;
        return nullptr;
    }
    if (flat) mesh->MakeFlat();
    else mesh->RecalculateNormals();
    // Comes after MakeFlat, which drops vertices no triangle uses, so in a flat mesh those do not
    // widen the box.
    mesh->RecalculateBounds();
    cache.Add(path, mesh);
    return mesh;
}

// Makes a new mesh on each call, which the caller may change; Primitive hands out a shared const
// one.
std::shared_ptr<Mesh> Mesh::Build(const PrimitiveDesc& desc) { return PrimitiveBuilder::Build(desc); }

// The cache holds weak pointers, so a shape is freed with its last user and built again when next
// asked for.
std::shared_ptr<const Mesh> Mesh::Primitive(const PrimitiveDesc& desc) {
    // Many renderers share a handful of shapes; keep one mesh per description.
    static std::map<std::string, std::weak_ptr<const Mesh>> cache;
    // The key prints floats to six significant digits, so sizes 1 and 1.000001 share one mesh.
    std::string key = PrimitiveBuilder::Key(desc);
    if (auto it = cache.find(key); it != cache.end())
        if (auto m = it->second.lock()) return m;
    std::shared_ptr<const Mesh> m = PrimitiveBuilder::Build(desc);
    cache[key] = m;
    return m;
}
