#pragma once
// GPU copies of meshes, made on first draw and dropped when no renderer has drawn them for a
// while (a mesh asset that went away leaves its buffers behind only until then).
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Render.h"

// The vertex layout every lit draw uses: position, normal, colour (bytes), texture coordinates.
struct GpuVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    int64_t lastUsedFrame = 0;
};

class GpuMeshCache {
public:
    ~GpuMeshCache();
    const GpuMesh& Get(const Mesh& mesh, int64_t frame);
    // Frees meshes not drawn in the last `frames` frames.
    void Sweep(int64_t frame, int64_t frames);
    size_t size() const { return meshes_.size(); }

    static void FillVertex(GpuVertex& v, const Vector3& p, const Vector3& n, const Color& c, const Vector2& uv);
    // Uploads into a new vertex array with the shared layout.
    static GpuMesh Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices);
    static void Free(GpuMesh& m);

private:
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::vector<GpuVertex> scratch_;
};
