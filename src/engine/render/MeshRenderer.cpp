/*
 * Tracks which renderers are enabled and supplies the mesh, material and world box of each.
 * Enabling and disabling drive one list shared by all renderers, which carries a version number.
 * An assigned mesh wins over the primitive description, whose mesh comes from the shared primitive
 * cache and is kept with the description it was built from. The world box follows that same choice
 * of mesh.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/PrimitiveBuilder.h"
#include "engine/render/RegistryList.h"
#include "platform/Render.h"

namespace {
RegistryList<MeshRenderer>& Renderers() {
    static RegistryList<MeshRenderer> list;
    return list;
}
} // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Renderers().items(); }
uint32_t MeshRenderer::registryVersion() { return Renderers().version(); }

void MeshRenderer::Register(bool on) {
    // Makes repeated calls harmless: OnDisable followed by OnDestroy removes the renderer once.
    if (on == registered_) return;
    registered_ = on;
    if (on) Renderers().Add(this);
    else Renderers().Remove(this);
}

void MeshRenderer::Awake() {
    if (!mesh && primitive.shape != PrimitiveShape::None) {
        built_ = Mesh::Primitive(primitive);
        builtFrom_ = primitive;
    }
}
void MeshRenderer::OnEnable() { Register(true); }
void MeshRenderer::OnDisable() { Register(false); }
void MeshRenderer::OnDestroy() { Register(false); }

// Null when there is neither an assigned mesh nor a primitive shape, so callers must check.
const Mesh* MeshRenderer::sharedMesh() const {
    if (mesh) return mesh.get();
    if (primitive.shape == PrimitiveShape::None) return nullptr;
    // A primitive changed in code since it was built gets its new mesh on the next draw.
    auto* self = const_cast<MeshRenderer*>(this);
    if (!built_ || !PrimitiveBuilder::Same(builtFrom_, primitive)) {
        self->built_ = Mesh::Primitive(primitive);
        self->builtFrom_ = primitive;
    }
    return built_.get();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) { mesh = std::move(m); }

// Gives a material that can be changed without affecting other users. One that came from an asset
// or has other holders is copied first; once owned, later calls return the same one.
Material& MeshRenderer::MaterialInstance() {
    if (!material) {
        material = std::make_shared<Material>();
        ownsMaterial_ = true;
    } else if (!ownsMaterial_ && (!material->assetPath.empty() || material.use_count() > 1)) {
        auto copy = std::make_shared<Material>(*material);
        copy->assetPath.clear();
        copy->name = material->name + " (Instance)";
        copy->Touch();
        material = std::move(copy);
    }
    ownsMaterial_ = true;
    return *material;
}

// Without a mesh the result is a zero-size box at the object's position.
void MeshRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Mesh* m = sharedMesh();
    const Matrix4& w = transform().localToWorldMatrix();
    Vector3 lo = m ? m->boundsMin : Vector3(0), hi = m ? m->boundsMax : Vector3(0);
    // The box of a transformed box: centre moves, extents through the absolute matrix.
    Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    Vector3 wc = Vector3(w * Vector4(c, 1));
    // Absolute values stop rotation or negative scale from shrinking or inverting the box: a
    // quarter turn about Y takes extents (2, 1, 0.5) to (0.5, 1, 2).
    Vector3 we(std::abs(w[0][0]) * e.x + std::abs(w[1][0]) * e.y + std::abs(w[2][0]) * e.z,
               std::abs(w[0][1]) * e.x + std::abs(w[1][1]) * e.y + std::abs(w[2][1]) * e.z,
               std::abs(w[0][2]) * e.x + std::abs(w[1][2]) * e.y + std::abs(w[2][2]) * e.z);
    min = wc - we;
    max = wc + we;
}
