// Colliders of the physics world: each enabled collider gets a slot, a Bullet shape built from
// its fields, and a place in Bullet (its own object, or a child of its body's compound).
#include <algorithm>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
std::string Describe(const Collider& c) { return c.GetType().name + " on \"" + c.gameObject().Path() + "\""; }

// Visits the objects whose bounds overlap a box and wakes the dynamic bodies. The upcast yields
// null for plain collision objects, and returning true keeps the search going.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};
} // namespace

// Walks from the collider's own object up to the root, so the nearest registered body wins.
// Rigidbodies without a slot are passed over, and -1 means the collider stands alone.
int PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) return rb->slot_;
    return -1;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.slot_ >= 0) return;
    int slot = ClaimPhysicsSlot(colliders_, freeColliders_);
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    s.collider = &c;
    c.slot_ = slot;
    s.concave = dynamic_cast<MeshCollider*>(&c) || dynamic_cast<TerrainCollider*>(&c);
    BuildAndLink(slot);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.slot_ < 0) return;
    // Kept in a local because ending the pairs runs hooks, which may remove this collider and
    // change slot_.
    int slot = c.slot_;
    // Its touching pairs end while it is still whole, so the Exit calls can look at it.
    contacts_.EndPairsOf(*this, c);
    if (c.slot_ != slot) return;   // a hook removed it already
    UnlinkCollider(slot, false);
    c.slot_ = -1;
    ReleasePhysicsSlot(colliders_, freeColliders_, slot);
}

// Fills the slot's shape from the collider's fields. Each early return leaves built false, which
// LinkCollider takes as nothing to link. The slot must be unlinked beforehand, since the old shape
// is freed here.
void PhysicsWorld::BuildCollider(ColliderSlot& s, int slot) {
    s.built = false;
    // The shape goes before its data: a mesh shape points at meshData, which points at the vertex
    // and index vectors, and a terrain shape points at terrainHeights.
    s.shape.reset();
    s.meshData.reset();
    s.meshVertices.clear();
    s.meshIndices.clear();
    s.terrainHeights.clear();
    s.shapeOffset.setIdentity();
    Collider& c = *s.collider;
    // A mirrored scale counts by its size: -2 gives the same box as 2.
    Vector3 sc = glm::abs(c.transform().lossyScale());
    auto fail = [&](const std::string& field, const std::string& why) {
        Debug::LogError(Describe(c) + ": field \"" + field + "\": " + why + "; the collider is left out");
    };
    if (sc.x <= 0 || sc.y <= 0 || sc.z <= 0) {
        if (!warnedNoScale_) Debug::LogWarning(Describe(c) + ": a zero scale leaves the collider out");
        warnedNoScale_ = true;
        return;
    }
    if (std::string why = c.OutOfBound(); !why.empty()) {
        Debug::LogError(Describe(c) + ": " + why + "; the collider is left out");
        return;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        Vector3 half = 0.5f * box->size * sc;
        if (!(half.x > 0 && half.y > 0 && half.z > 0)) return fail("size", "must be above 0 on every axis");
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet keeps the margin inside the box, so it has to be smaller than the thinnest
        // half-size: 0.02 gets a margin of 0.01, while a half-size of 0.08 or more gets the full
        // 0.04.
        shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        s.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
        // 2) becomes 1.5.
        float r = sphere->radius * std::max({sc.x, sc.y, sc.z});
        if (!(r > 0)) return fail("radius", "must be above 0");
        s.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int axis = cap->direction;
        // Checked before direction is used as an index into the scale.
        if (axis < 0 || axis > 2) return fail("direction", "must be 0 (X), 1 (Y) or 2 (Z)");
        // The radius follows the larger of the two scales across the capsule's axis, the height
        // the scale along it.
        float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
        float r = cap->radius * across;
        float h = cap->height * sc[axis];
        if (!(r > 0)) return fail("radius", "must be above 0");
        // Bullet wants the length between the cap centres, while height includes the caps: height
        // 2 with radius 0.5 leaves 1. A height below two radii leaves 0, which is a sphere.
        float straight = std::max(0.0f, h - 2 * r);
        if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, straight);
        else if (axis == 1) s.shape = std::make_unique<btCapsuleShape>(r, straight);
        else s.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        std::vector<Vector3> verts;
        std::vector<int> idx;
        mesh->GetTriangles(verts, idx);
        if (idx.empty() && verts.empty()) return;   // no data yet (filled in by code after it was added)
        if (idx.empty() || idx.size() % 3 != 0)
            return fail("indices", "expected three per triangle, got " + std::to_string(idx.size()));
        // Bullet reads the vertices through these indexes unchecked, so a bad one would read
        // outside the array.
        for (size_t i = 0; i < idx.size(); ++i)
            if (idx[i] < 0 || idx[i] >= static_cast<int>(verts.size()))
                return fail("indices", "entry " + std::to_string(i) + " is " + std::to_string(idx[i]) + ", outside the " +
                                           std::to_string(verts.size()) + " vertices");
        s.meshVertices.reserve(verts.size() * 3);
        for (auto& v : verts) {
            Vector3 p = v * sc;
            s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
        }
        s.meshIndices = std::move(idx);
        // This array copies nothing: it keeps pointers into the slot's two vectors, which must
        // stay unchanged while the shape lives. That is why the indexes are moved into the slot
        // first. The strides are in bytes.
        s.meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(verts.size()), s.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true, true);
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) {
        int nx = terrain->resolutionX, nz = terrain->resolutionZ;
        // Two points make one cell; with fewer, the spacing below would divide by 0.
        if (nx < 2 || nz < 2) return fail("resolutionX", "both resolutions must be at least 2");
        if (!(terrain->size.x > 0 && terrain->size.y > 0)) return fail("size", "must be above 0 on both axes");
        size_t count = static_cast<size_t>(nx) * static_cast<size_t>(nz);
        if (!terrain->heights.empty() && terrain->heights.size() != count)
            return fail("heights", "expected " + std::to_string(count) + " heights (resolutionX × resolutionZ), got " +
                                       std::to_string(terrain->heights.size()));
        s.terrainHeights = terrain->heights.empty() ? std::vector<float>(count, 0.0f) : terrain->heights;
        auto [lo, hi] = std::minmax_element(s.terrainHeights.begin(), s.terrainHeights.end());
        float minH = *lo, maxH = *hi;
        if (maxH - minH < 1e-3f) maxH = minH + 1e-3f;   // a flat grid still needs a height range
        // The heightfield also reads the slot's heights in place. The 1 makes Y the up axis.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(nx, nz, s.terrainHeights.data(), minH, maxH, 1, false);
        // There is one cell fewer than points: 101 points over 50 units are 0.5 apart.
        float dx = terrain->size.x / static_cast<float>(nx - 1), dz = terrain->size.y / static_cast<float>(nz - 1);
        shape->setLocalScaling(btVector3(dx * sc.x, sc.y, dz * sc.z));
        // Bullet centres the grid on its box; our object sits at the grid's corner.
        s.shapeOffset.setOrigin(btVector3(0.5f * terrain->size.x * sc.x, 0.5f * (minH + maxH) * sc.y, 0.5f * terrain->size.y * sc.z));
        s.shape = std::move(shape);
    } else {
        return;
    }
    s.shape->setUserIndex(slot);
    s.built = true;
}

// A solid convex collider with a body joins that body's children; the others get a collision
// object of their own. With deferCompound the caller must run RebuildCompound afterwards, because
// until then the child is merely listed.
void PhysicsWorld::LinkCollider(int slot, bool deferCompound) {
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    if (!s.built) return;
    if (s.body >= 0 && !s.trigger && !s.concave) {
        BodySlot& b = *bodies_[static_cast<size_t>(s.body)];
        b.children.push_back(slot);
        if (!deferCompound) RebuildCompound(b);
        return;
    }
    Motion m = MotionOf(s);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserIndex(slot);
    s.object->setUserIndex2(kColliderObject);
    int flags = m == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts with a trigger are still found, but they push nothing.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // The offset is identity except for terrain.
    s.object->setWorldTransform(ColliderWorldPose(*s.collider) * s.shapeOffset);
    if (m == Motion::Static) {
        // Awake for its first step, so it meets sleeping bodies it was placed on.
        s.object->forceActivationState(ACTIVE_TAG);
        wokenStatics_.push_back(slot);
    } else {
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    world_->addCollisionObject(s.object.get());
    s.version = s.collider->transform().version();
}

// Undoes LinkCollider for either kind of place. s.body is kept, so that a caller can link again to
// the same body, and a collider that was not linked passes through unharmed.
void PhysicsWorld::UnlinkCollider(int slot, bool deferCompound) {
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    if (s.object) {
        btVector3 lo, hi;
        // The bounds are read while the object still exists; the wake search needs them after it
        // is gone.
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        world_->removeCollisionObject(s.object.get());
        s.object.reset();
        // A leftover entry would name a slot that has no object, or one reused by another
        // collider.
        std::erase(wokenStatics_, slot);
        // Bodies resting on it must notice that it is gone.
        WakeBodies wake;
        broadphase_->aabbTest(lo, hi, wake);
    } else if (s.body >= 0 && s.childIndex >= 0) {
        BodySlot& b = *bodies_[static_cast<size_t>(s.body)];
        std::erase(b.children, slot);
        if (!deferCompound) RebuildCompound(b);
    }
    s.childIndex = -1;
}

// Unlinking has to come first: building frees the shape that the Bullet object or the compound
// still points at.
void PhysicsWorld::Relink(int slot) {
    UnlinkCollider(slot, false);
    BuildAndLink(slot);
}

void PhysicsWorld::BuildAndLink(int slot) {
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    Collider& c = *s.collider;
    s.trigger = c.isTrigger;
    s.layer = std::clamp(c.gameObject().layer, 0, 31);
    // Key, scale and version record the state this shape and pose were made from.
    s.key = c.shapeKey();
    s.scale = c.transform().lossyScale();
    s.version = c.transform().version();
    BuildCollider(s, slot);
    // Concave colliders stay out of compounds even below a Rigidbody.
    s.body = s.concave ? -1 : FindBodyFor(c);
    LinkCollider(slot, false);
}

