/*
 * Interleaves a mesh's separate attribute arrays into one vertex buffer the first time the mesh is
 * asked for, and keeps the GL objects by mesh id. Get stamps the entry with the caller's frame
 * number and Sweep frees entries whose stamp is too old, so both need the same frame counter.
 * Uploading and freeing, the destructor included, need the GL context current.
 */
#include "engine/render/GpuMeshCache.h"

#include <algorithm>
#include <cstddef>

GpuMeshCache::~GpuMeshCache() {
    for (auto& [id, m] : meshes_) Free(m);
}

void GpuMeshCache::FillVertex(GpuVertex& v, const Vector3& p, const Vector3& n, const Color& c, const Vector2& uv) {
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
    // Clamps before the cast, since a float outside the byte's range would be undefined; adding
    // 0.5 rounds to nearest, so 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    v.color[0] = byte(c.r);
    v.color[1] = byte(c.g);
    v.color[2] = byte(c.b);
    v.color[3] = byte(c.a);
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
}

GpuMesh GpuMeshCache::Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it must be bound already and stay bound until the
    // attributes are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(indices.size());
    return m;
}

void GpuMeshCache::Free(GpuMesh& m) {
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
}

const GpuMesh& GpuMeshCache::Get(const Mesh& mesh, int64_t frame) {
    // Only the id is compared: vertices changed under the same id are not uploaded again while the
    // entry lives.
    auto it = meshes_.find(mesh.id());
    if (it == meshes_.end()) {
        scratch_.resize(mesh.vertices.size());
        // An empty attribute array gets a default (up normal, white, zero uv); a filled one must
        // be at least as long as the vertices.
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            FillVertex(scratch_[i], mesh.vertices[i], mesh.normals.empty() ? Vector3(0, 1, 0) : mesh.normals[i],
                       mesh.colors.empty() ? Color::White() : mesh.colors[i],
                       mesh.uv.empty() ? Vector2(0) : mesh.uv[i]);
        it = meshes_.emplace(mesh.id(), Upload(scratch_, mesh.triangles)).first;
    }
    it->second.lastUsedFrame = frame;
    return it->second;
}

void GpuMeshCache::Sweep(int64_t frame, int64_t frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // With frames = 100, a mesh last used in frame 10 survives frame 110 and goes in 111.
        if (frame - it->second.lastUsedFrame > frames) {
            Free(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}
