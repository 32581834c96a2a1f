#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/RayShapes.h"

PhysicsWorld* PhysicsWorld::instance_ = nullptr;

static ServiceRegistrar registrar("physics", 40, [](Engine&, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    return std::make_unique<PhysicsWorld>(s);
});

namespace {
// Compound children of different layers are filtered here, per child pair.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    auto* w = PhysicsWorld::Instance();
    return !w || w->ShapesMayTouch(a, b);
}

struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

// The swept sphere of a fast body, as a fraction of its thinnest half-size: inside the body, so
// the sweep finds nothing the body would not touch.
constexpr float kCcdSphereFraction = 0.8f;

std::string Describe(const Collider& c) { return c.GetType().name + " on \"" + c.gameObject().Path() + "\""; }

bool SamePose(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < eps;
}

// A pose that only places: Bullet's single-object ray tests take the ray's ends as transforms.
btTransform RayEndPose(const btVector3& p) { return btTransform(btQuaternion::getIdentity(), p); }

// Collider and body slots are reused through a free list, so the indices Bullet carries as user
// indices stay small; a reused slot always starts empty.
template <class Slot>
int ClaimPhysicsSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& free) {
    if (free.empty()) {
        slots.push_back(std::make_unique<Slot>());
        return static_cast<int>(slots.size()) - 1;
    }
    int slot = free.back();
    free.pop_back();
    slots[static_cast<size_t>(slot)] = std::make_unique<Slot>();
    return slot;
}

template <class Slot>
void ReleasePhysicsSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& free, int slot) {
    slots[static_cast<size_t>(slot)].reset();
    free.push_back(slot);
}
} // namespace

struct PhysicsWorld::OverlapFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                      static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

PhysicsWorld::PhysicsWorld(const EngineSettings&) {
    instance_ = this;
    Physics::gravity = Vector3(0, -9.81f, 0);
    Physics::queriesHitTriggers = true;
    Physics::autoSyncTransforms = false;

    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<CcdDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Static objects only move when we move them, and then we update their boxes ourselves.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<OverlapFilter>();
    filter_->world = this;
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    emptyShape_ = std::make_unique<btSphereShape>(0.01f);
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    appliedGravity_ = Physics::gravity;
    world_->setGravity(ToBt(appliedGravity_));
    layers_.ReadContent();
    appliedLayerRevision_ = layers_.revision();
    particles_.Install();
}

PhysicsWorld::~PhysicsWorld() {
    particles_.Uninstall();
    for (auto& s : colliders_)
        if (s && s->object) world_->removeCollisionObject(s->object.get());
    for (auto& b : bodies_)
        if (b && b->body && b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& s : colliders_)
        if (s && s->collider) s->collider->slot_ = -1;
    for (auto& b : bodies_)
        if (b && b->rb) b->rb->slot_ = -1;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Poses.

btTransform PhysicsWorld::BodyPose(const Transform& t) const { return ToBt(t.position(), t.rotation()); }

btTransform PhysicsWorld::ColliderWorldPose(const Collider& c) const {
    const Transform& t = c.transform();
    Collider::ShapeKey k = c.shapeKey();
    return ToBt(t.TransformPoint(k.center), t.rotation());
}

// ---------------------------------------------------------------------------------------------
// Classification used by the filters.

PhysicsWorld::Motion PhysicsWorld::MotionOf(const ColliderSlot& s) const {
    if (s.body < 0) return Motion::Static;
    return bodies_[static_cast<size_t>(s.body)]->isKinematic ? Motion::Kinematic : Motion::Dynamic;
}

bool PhysicsWorld::ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Info {
        uint32_t layers = 0;
        bool trigger = false;
        int body = -1;
        Motion motion = Motion::Static;
    };
    auto info = [this](const btCollisionObject* o) {
        Info i;
        if (o->getUserIndex2() == kColliderObject) {
            const ColliderSlot& s = *colliders_[static_cast<size_t>(o->getUserIndex())];
            i.layers = 1u << s.layer;
            i.trigger = s.trigger;
            i.body = s.body;
            i.motion = MotionOf(s);
        } else if (o->getUserIndex2() == kBodyObject) {
            const BodySlot& b = *bodies_[static_cast<size_t>(o->getUserIndex())];
            i.layers = b.layerBits;
            i.body = o->getUserIndex();
            i.motion = b.isKinematic ? Motion::Kinematic : Motion::Dynamic;
        } else {
            i.layers = ~0u;
            i.motion = Motion::Dynamic;
        }
        return i;
    };
    Info ia = info(a), ib = info(b);
    if (ia.trigger && ib.trigger) return false;           // triggers never watch each other
    if (ia.body >= 0 && ia.body == ib.body) return false; // a body does not touch itself
    if (!layers_.AnyCollide(ia.layers, ib.layers)) return false;
    if (!ia.trigger && !ib.trigger) return ia.motion == Motion::Dynamic || ib.motion == Motion::Dynamic;
    // A trigger needs a body on one side; two static things never report each other.
    return ia.motion != Motion::Static || ib.motion != Motion::Static;
}

bool PhysicsWorld::ShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) const {
    int sa = a->getUserIndex(), sb = b->getUserIndex();
    if (sa < 0 || sb < 0 || sa >= static_cast<int>(colliders_.size()) || sb >= static_cast<int>(colliders_.size()))
        return true;
    const ColliderSlot* ca = colliders_[static_cast<size_t>(sa)].get();
    const ColliderSlot* cb = colliders_[static_cast<size_t>(sb)].get();
    if (!ca || !cb || ca->shape.get() != a || cb->shape.get() != b) return true;
    return layers_.Collide(ca->layer, cb->layer);
}

Collider* PhysicsWorld::ColliderOfShape(const btCollisionShape* shape) const {
    int s = shape ? shape->getUserIndex() : -1;
    if (s < 0 || s >= static_cast<int>(colliders_.size())) return nullptr;
    const ColliderSlot* slot = colliders_[static_cast<size_t>(s)].get();
    return slot && slot->shape.get() == shape ? slot->collider : nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex2() == kColliderObject) return colliders_[static_cast<size_t>(o->getUserIndex())]->collider;
    if (o->getUserIndex2() != kBodyObject) return nullptr;
    const BodySlot& b = *bodies_[static_cast<size_t>(o->getUserIndex())];
    if (b.children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b.children.size())) childIndex = 0;
    return colliders_[static_cast<size_t>(b.children[static_cast<size_t>(childIndex)])]->collider;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    if (c.slot_ < 0) return nullptr;
    int b = colliders_[static_cast<size_t>(c.slot_)]->body;
    return b >= 0 ? bodies_[static_cast<size_t>(b)]->rb : nullptr;
}

Vector3 PhysicsWorld::PointVelocity(const Rigidbody* rb, const Vector3& at) const {
    btRigidBody* body = LiveBody(rb);
    if (!body) return Vector3(0);
    const BodySlot& b = *bodies_[static_cast<size_t>(rb->slot_)];
    btVector3 v = b.isKinematic ? body->getLinearVelocity() : b.velocityBefore;
    btVector3 w = b.isKinematic ? body->getAngularVelocity() : b.angularBefore;
    return ToVec(v + w.cross(ToBt(at) - body->getCenterOfMassPosition()));
}

btRigidBody* PhysicsWorld::BodyOf(int slot) const {
    const BodySlot* b = BodyAt(slot);
    return b ? b->body.get() : nullptr;
}

PhysicsWorld::BodySlot* PhysicsWorld::BodyAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(bodies_.size())) return nullptr;
    return bodies_[static_cast<size_t>(slot)].get();
}

void PhysicsWorld::ColliderBounds(const Collider& c, Vector3& min, Vector3& max) const {
    min = max = Vector3(0);
    if (c.slot_ < 0) return;
    const ColliderSlot& s = *colliders_[static_cast<size_t>(c.slot_)];
    if (!s.built) return;
    btVector3 lo, hi;
    if (s.object) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
    } else if (s.body >= 0 && s.childIndex >= 0) {
        const BodySlot& b = *bodies_[static_cast<size_t>(s.body)];
        btTransform t = b.body->getWorldTransform() * b.compound->getChildTransform(s.childIndex);
        s.shape->getAabb(t, lo, hi);
    } else {
        return;
    }
    min = ToVec(lo);
    max = ToVec(hi);
}

// ---------------------------------------------------------------------------------------------
// Colliders.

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
    int slot = c.slot_;
    // Its touching pairs end while it is still whole, so the Exit calls can look at it.
    contacts_.EndPairsOf(*this, c);
    if (c.slot_ != slot) return;   // a hook removed it already
    UnlinkCollider(slot, false);
    c.slot_ = -1;
    ReleasePhysicsSlot(colliders_, freeColliders_, slot);
}

void PhysicsWorld::BuildCollider(ColliderSlot& s, int slot) {
    s.built = false;
    s.shape.reset();
    s.meshData.reset();
    s.meshVertices.clear();
    s.meshIndices.clear();
    s.terrainHeights.clear();
    s.shapeOffset.setIdentity();
    Collider& c = *s.collider;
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
        shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        s.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        float r = sphere->radius * std::max({sc.x, sc.y, sc.z});
        if (!(r > 0)) return fail("radius", "must be above 0");
        s.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int axis = cap->direction;
        if (axis < 0 || axis > 2) return fail("direction", "must be 0 (X), 1 (Y) or 2 (Z)");
        float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
        float r = cap->radius * across;
        float h = cap->height * sc[axis];
        if (!(r > 0)) return fail("radius", "must be above 0");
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
        s.meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(verts.size()), s.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true, true);
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) {
        int nx = terrain->resolutionX, nz = terrain->resolutionZ;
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
        auto shape = std::make_unique<btHeightfieldTerrainShape>(nx, nz, s.terrainHeights.data(), minH, maxH, 1, false);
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
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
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

void PhysicsWorld::UnlinkCollider(int slot, bool deferCompound) {
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    if (s.object) {
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        world_->removeCollisionObject(s.object.get());
        s.object.reset();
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

void PhysicsWorld::Relink(int slot) {
    UnlinkCollider(slot, false);
    BuildAndLink(slot);
}

void PhysicsWorld::BuildAndLink(int slot) {
    ColliderSlot& s = *colliders_[static_cast<size_t>(slot)];
    Collider& c = *s.collider;
    s.trigger = c.isTrigger;
    s.layer = std::clamp(c.gameObject().layer, 0, 31);
    s.key = c.shapeKey();
    s.scale = c.transform().lossyScale();
    s.version = c.transform().version();
    BuildCollider(s, slot);
    s.body = s.concave ? -1 : FindBodyFor(c);
    LinkCollider(slot, false);
}

// ---------------------------------------------------------------------------------------------
// Bodies.

void PhysicsWorld::RebuildCompound(BodySlot& b) {
    btCompoundShape& comp = *b.compound;
    while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
    btTransform inv = BodyPose(b.rb->transform()).inverse();
    b.layerBits = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot& s = *colliders_[static_cast<size_t>(b.children[i])];
        s.childIndex = static_cast<int>(i);
        comp.addChildShape(inv * ColliderWorldPose(*s.collider), s.shape.get());
        b.layerBits |= 1u << s.layer;
        s.version = s.collider->transform().version();
    }
    b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(emptyShape_.get()) : &comp);
    b.mass = -1;   // the inertia follows the shape
    ApplyBodyParams(b, false);
    if (b.inWorld) ReaddBody(b);
}

btVector3 PhysicsWorld::InertiaOf(const BodySlot& b, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
        emptyShape_->calculateLocalInertia(mass, inertia);
    } else if (b.children.size() == 1 && SamePose(b.compound->getChildTransform(0), btTransform::getIdentity())) {
        b.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else {
        b.compound->calculateLocalInertia(mass, inertia);
    }
    return inertia;
}

void PhysicsWorld::ApplyBodyParams(BodySlot& b, bool force) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    if (!(mass > 0)) {
        if (!b.warnedMass)
            Debug::LogError("Rigidbody on \"" + rb.gameObject().Path() + "\": field \"mass\" must be above 0, got " +
                            std::to_string(rb.mass) + "; using 1");
        b.warnedMass = true;
        mass = 1;
    }
    bool kinematicChanged = force || rb.isKinematic != b.isKinematic;
    if (kinematicChanged || mass != b.mass) {
        int flags = body.getCollisionFlags();
        if (rb.isKinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            b.deltaV = b.deltaW = btVector3(0, 0, 0);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, InertiaOf(b, mass));
            body.updateInertiaTensor();
            if (kinematicChanged) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.mass = mass;
    }
    float dt = lastDt_;
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dt) {
        // Bullet scales speed by (1 - damping)^dt per step; we want 1 - drag × dt per step.
        auto damping = [dt](float drag) {
            float perStep = std::max(0.0f, 1.0f - std::max(0.0f, drag) * dt);
            return 1.0f - std::pow(perStep, 1.0f / dt);
        };
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dt = dt;
    }
    if (kinematicChanged || rb.useGravity != b.useGravity) {
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(appliedGravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        b.useGravity = rb.useGravity;
    }
    if (force || rb.constraints != b.constraints || rb.freezeRotation != b.freezeRotation) {
        auto c = rb.constraints;
        using RC = RigidbodyConstraints;
        body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                       HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        bool all = rb.freezeRotation;
        body.setAngularFactor(btVector3(all || HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                        all || HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                        all || HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        if (all) body.setAngularVelocity(btVector3(0, 0, 0));
        b.constraints = c;
        b.freezeRotation = rb.freezeRotation;
    }
    if (!rb.isKinematic) {
        // Fast small things (grenades, casings) must not pass through walls between steps: a step
        // longer than half the body's thinnest size is swept with a sphere that fits inside it.
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = 0.5f * (hi - lo);
        float thinnest = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(thinnest);
        body.setCcdSweptSphereRadius(kCcdSphereFraction * thinnest);
    }
    bool wasKinematic = b.isKinematic;
    b.isKinematic = rb.isKinematic;
    if (!force && wasKinematic != rb.isKinematic && b.inWorld) {
        ReaddBody(b);
        // Triggers riding on it changed kind too.
        for (int s : OwnObjectsOnBody(rb.slot_)) {
            UnlinkCollider(s, false);
            LinkCollider(s, false);
        }
    }
}

std::vector<int> PhysicsWorld::OwnObjectsOnBody(int bodySlot) const {
    std::vector<int> out;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i] && colliders_[i]->body == bodySlot && colliders_[i]->object) out.push_back(static_cast<int>(i));
    return out;
}

void PhysicsWorld::ReaddBody(BodySlot& b) {
    world_->removeRigidBody(b.body.get());
    EnterWorld(b);
}

void PhysicsWorld::EnterWorld(BodySlot& b) {
    world_->addRigidBody(b.body.get());
    // Whatever gravity Bullet hands a body it adds, one without gravity keeps none.
    if (!b.useGravity) b.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.slot_ >= 0) return;
    int slot = ClaimPhysicsSlot(bodies_, freeBodies_);
    BodySlot& b = *bodies_[static_cast<size_t>(slot)];
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>(true, 2);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, emptyShape_.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(kBodyObject);
    btTransform pose = BodyPose(rb.transform());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    b.version = rb.transform().version();
    b.isKinematic = rb.isKinematic;
    rb.slot_ = slot;

    // Colliders below it (down to the next body) now belong to it.
    std::vector<int> adopt;
    for (Collider* c : rb.GetComponentsInChildren<Collider>(true))
        if (c->slot_ >= 0 && !colliders_[static_cast<size_t>(c->slot_)]->concave && FindBodyFor(*c) == slot)
            adopt.push_back(c->slot_);
    for (int s : adopt) UnlinkCollider(s, false);
    for (int s : adopt) {
        colliders_[static_cast<size_t>(s)]->body = slot;
        LinkCollider(s, true);
    }
    ApplyBodyParams(b, true);
    RebuildCompound(b);   // also sets mass and inertia
    EnterWorld(b);
    b.inWorld = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.slot_ < 0) return;
    int slot = rb.slot_;
    BodySlot& b = *bodies_[static_cast<size_t>(slot)];
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    std::vector<int> moved = b.children;
    for (int s : moved) colliders_[static_cast<size_t>(s)]->childIndex = -1;
    b.children.clear();
    for (int s : OwnObjectsOnBody(slot)) {
        UnlinkCollider(s, false);
        moved.push_back(s);
    }
    rb.slot_ = -1;
    for (int s : moved) {
        ColliderSlot& cs = *colliders_[static_cast<size_t>(s)];
        cs.body = FindBodyFor(*cs.collider);
        LinkCollider(s, false);
    }
    ReleasePhysicsSlot(bodies_, freeBodies_, slot);
}

PhysicsWorld::BodySlot* PhysicsWorld::PushableBody(int slot) const {
    BodySlot* b = BodyAt(slot);
    // Forces move only what the solver moves: not a kinematic body, nor one turning kinematic.
    return b && !b->isKinematic && !b->rb->isKinematic ? b : nullptr;
}

void PhysicsWorld::AddBodyForce(int slot, const Vector3& f, ForceMode mode) {
    BodySlot* b = PushableBody(slot);
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: body.applyCentralForce(ToBt(f) * (1.0f / body.getInvMass())); break;
        case ForceMode::Impulse: b->deltaV += ToBt(f) * body.getInvMass(); break;
        case ForceMode::VelocityChange: b->deltaV += ToBt(f); break;
    }
    body.activate(true);
}

void PhysicsWorld::AddBodyTorque(int slot, const Vector3& t, ForceMode mode) {
    BodySlot* b = PushableBody(slot);
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force: body.applyTorque(ToBt(t)); break;
        case ForceMode::Acceleration: b->deltaW += ToBt(t) * lastDt_; break;
        case ForceMode::Impulse: b->deltaW += body.getInvInertiaTensorWorld() * ToBt(t); break;
        case ForceMode::VelocityChange: b->deltaW += ToBt(t); break;
    }
    body.activate(true);
}

void PhysicsWorld::SetBodyVelocity(int slot, const Vector3& v) {
    BodySlot* b = BodyAt(slot);
    if (!b || b->isKinematic) return;
    b->body->setLinearVelocity(ToBt(v));
    if (v != Vector3(0)) b->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(int slot, const Vector3& w) {
    BodySlot* b = BodyAt(slot);
    if (!b || b->isKinematic) return;
    b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
    if (w != Vector3(0)) b->body->activate(true);
}

void PhysicsWorld::SleepBody(int slot) {
    BodySlot* b = BodyAt(slot);
    if (!b || b->isKinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
    b->deltaV = b->deltaW = btVector3(0, 0, 0);
    b->body->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::MoveBody(int slot, const Vector3* position, const Quaternion* rotation) {
    BodySlot* b = BodyAt(slot);
    if (!b) return;
    if (position) {
        b->hasMovePosition = true;
        b->movePosition = *position;
    }
    if (rotation) {
        b->hasMoveRotation = true;
        b->moveRotation = glm::normalize(*rotation);
    }
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet and the transforms in step.

void PhysicsWorld::SyncBodies(bool stepping) {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodySlot& b = *bp;
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.transform();
        btRigidBody& body = *b.body;
        if (stepping) ApplyBodyParams(b, false);
        bool moved = t.version() != b.version;
        bool hasMove = stepping && (b.hasMovePosition || b.hasMoveRotation);
        if (!moved && !hasMove) {
            if (stepping && !b.isKinematic && (!b.deltaV.isZero() || !b.deltaW.isZero())) {
                body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + b.deltaW * body.getAngularFactor());
                b.deltaV = b.deltaW = btVector3(0, 0, 0);
            }
            continue;
        }
        btTransform pose = moved ? BodyPose(t) : body.getWorldTransform();
        if (hasMove) {
            if (b.hasMovePosition) pose.setOrigin(ToBt(b.movePosition));
            if (b.hasMoveRotation) pose.setRotation(ToBt(b.moveRotation));
        }
        b.version = t.version();
        if (b.isKinematic) {
            // Bullet derives the kinematic velocity from the last pose to this one, so the move
            // pushes whatever is in the way.
            body.setWorldTransform(pose);
        } else {
            // A transform written back unchanged (a look rotation set every frame) leaves a
            // sleeping body asleep; a real move wakes it.
            bool same = !hasMove && SamePose(pose, body.getWorldTransform());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (!same) body.activate(true);
            if (hasMove) b.hasMovePosition = b.hasMoveRotation = false;
            if (stepping) {
                body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + b.deltaW * body.getAngularFactor());
                b.deltaV = b.deltaW = btVector3(0, 0, 0);
            }
        }
        world_->updateSingleAabb(&body);
    }
}

void PhysicsWorld::SyncColliders() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderSlot* sp = colliders_[i].get();
        if (!sp) continue;
        ColliderSlot& s = *sp;
        Collider& c = *s.collider;
        const Transform& t = c.transform();
        bool moved = t.version() != s.version;
        if (c.isTrigger != s.trigger || c.gameObject().layer != s.layer || !(c.shapeKey() == s.key) ||
            (moved && t.lossyScale() != s.scale)) {
            Relink(static_cast<int>(i));
            continue;
        }
        if (!moved || !s.built) continue;
        s.version = t.version();
        if (s.object) {
            s.object->setWorldTransform(ColliderWorldPose(c) * s.shapeOffset);
            world_->updateSingleAabb(s.object.get());
            if (MotionOf(s) == Motion::Static && s.object->getActivationState() != ACTIVE_TAG) {
                s.object->forceActivationState(ACTIVE_TAG);
                wokenStatics_.push_back(static_cast<int>(i));
            }
        } else if (s.body >= 0 && s.childIndex >= 0) {
            // A child collider moved within its body (an animated limb, a crouch).
            BodySlot& b = *bodies_[static_cast<size_t>(s.body)];
            btTransform local = BodyPose(b.rb->transform()).inverse() * ColliderWorldPose(c);
            if (!SamePose(local, b.compound->getChildTransform(s.childIndex))) {
                b.compound->updateChildTransform(s.childIndex, local, false);
                if (!b.childMoved) movedBodies_.push_back(s.body);
                b.childMoved = true;
            }
        }
    }
    // Every animated limb of a body moves it once: one new box per body, not one per limb.
    for (int slot : movedBodies_) {
        BodySlot& b = *bodies_[static_cast<size_t>(slot)];
        b.childMoved = false;
        b.compound->recalculateLocalAabb();
        world_->updateSingleAabb(b.body.get());
    }
    movedBodies_.clear();
}

void PhysicsWorld::SyncTransforms() {
    SyncBodies(false);
    SyncColliders();
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodySlot& b = *bp;
        Transform& t = b.rb->transform();
        if (b.isKinematic) {
            if (b.hasMovePosition || b.hasMoveRotation) {
                const btTransform& w = b.body->getWorldTransform();
                t.SetPositionAndRotation(ToVec(w.getOrigin()), ToQuat(w.getRotation()));
                b.hasMovePosition = b.hasMoveRotation = false;
            }
        } else if (b.body->isActive()) {
            const btTransform& w = b.body->getWorldTransform();
            t.SetPositionAndRotation(ToVec(w.getOrigin()), ToQuat(w.getRotation()));
        }
        b.version = t.version();
    }
}

void PhysicsWorld::RefilterAll() {
    for (auto& s : colliders_)
        if (s && s->object) {
            world_->removeCollisionObject(s->object.get());
            world_->addCollisionObject(s->object.get());
        }
    for (auto& b : bodies_)
        if (b && b->inWorld) ReaddBody(*b);
}

void PhysicsWorld::FixedStep(float dt) {
    lastDt_ = dt;
    if (Physics::gravity != appliedGravity_) {
        appliedGravity_ = Physics::gravity;
        world_->setGravity(ToBt(appliedGravity_));
        for (auto& b : bodies_)
            if (b && b->useGravity && !b->isKinematic) {
                b->body->setGravity(ToBt(appliedGravity_));
                b->body->activate(true);
            }
    }
    if (layers_.revision() != appliedLayerRevision_) {
        appliedLayerRevision_ = layers_.revision();
        RefilterAll();
    }
    SyncBodies(true);
    SyncColliders();
    for (auto& b : bodies_)
        if (b) {
            b->velocityBefore = b->body->getLinearVelocity();
            b->angularBefore = b->body->getAngularVelocity();
        }
    world_->stepSimulation(dt, 0);
    WriteBack();
    // A static collider that moved into a sleeping body wakes it.
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds && !wokenStatics_.empty(); ++m) {
        btPersistentManifold* pm = dispatcher_->getManifoldByIndexInternal(m);
        if (pm->getNumContacts() == 0) continue;
        const btCollisionObject* o[2] = {pm->getBody0(), pm->getBody1()};
        for (int k = 0; k < 2; ++k)
            if (o[k]->getUserIndex2() == kColliderObject && o[k]->isStaticObject() && o[k]->isActive())
                if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(o[1 - k]));
                    rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
                    rb->activate(true);
    }
    for (int slot : wokenStatics_) {
        ColliderSlot* s = colliders_[static_cast<size_t>(slot)].get();
        if (s && s->object && MotionOf(*s) == Motion::Static) s->object->forceActivationState(ISLAND_SLEEPING);
    }
    wokenStatics_.clear();
}

void PhysicsWorld::AfterFixedStep() { contacts_.Update(*this, *dispatcher_); }

void PhysicsWorld::Shutdown() { particles_.Uninstall(); }

// ---------------------------------------------------------------------------------------------
// Queries.

namespace {
bool ProxyPasses(const PhysicsWorld& w, const btBroadphaseProxy* proxy, const PhysicsWorld::QueryFilter& f) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex2() == PhysicsWorld::kColliderObject) {
        const auto& s = *w.colliderSlot(o->getUserIndex());
        if (s.trigger && !f.hitTriggers) return false;
        return (f.layerMask >> s.layer) & 1;
    }
    return o->getUserIndex2() == PhysicsWorld::kBodyObject;   // its children are checked one by one
}

bool ColliderPasses(const Collider& c, const PhysicsWorld::QueryFilter& f) {
    if (c.isTrigger && !f.hitTriggers) return false;
    return (f.layerMask >> std::clamp(c.gameObject().layer, 0, 31)) & 1;
}
} // namespace

namespace {
// Fills the broadphase's ray data the way Bullet's own queries do: the unit direction's
// inverse, its signs and the length.
void AimRay(btBroadphaseRayCallback& cb, const btVector3& from, const btVector3& to) {
    btVector3 span = to - from, dir = span.normalized();
    cb.m_rayDirectionInverse = btVector3(dir.x() == 0 ? BT_LARGE_FLOAT : 1 / dir.x(), dir.y() == 0 ? BT_LARGE_FLOAT : 1 / dir.y(),
                                         dir.z() == 0 ? BT_LARGE_FLOAT : 1 / dir.z());
    for (int a = 0; a < 3; ++a) cb.m_signs[a] = cb.m_rayDirectionInverse[a] < 0;
    cb.m_lambda_max = dir.dot(span);
}
} // namespace

int PhysicsWorld::RayHits(const Vector3& from, const Vector3& to, const QueryFilter& f, std::span<RaycastHit> out, bool all) {
    hitScratch_.clear();
    float length = glm::length(to - from);
    if (length < 1e-6f) return 0;
    struct Walk : btBroadphaseRayCallback {
        PhysicsWorld* w;
        btVector3 from, to, dir;
        float length;
        QueryFilter f;
        bool all;
        Hit best{nullptr, 1.0f, {}, {}, -1};
        void Offer(Hit h) {
            h.point = ToVec(from) + (ToVec(to) - ToVec(from)) * h.fraction;
            w->OfferHit(h, all, best);
        }
        float Reach() const { return all || !best.collider ? length : best.fraction * length; }
        void TestConvex(const btCollisionShape& shape, const btTransform& at, Collider* c, const btCollisionObject* o, int part) {
            // In the shape's frame, exactly for our primitives.
            btVector3 lo = at.invXform(from), ld = at.getBasis().transpose() * dir;
            bool hit = false;
            float t = 0;
            btVector3 n;
            if (RayShapes::Shape(shape, lo, ld, Reach(), hit, t, n)) {
                if (hit) Offer({c, t / length, ToVec(at.getBasis() * n), {}, -1});
                return;
            }
            struct One : btCollisionWorld::ClosestRayResultCallback {
                using ClosestRayResultCallback::ClosestRayResultCallback;
            } one(from, to);
            btCollisionWorld::rayTestSingle(RayEndPose(from), RayEndPose(to), const_cast<btCollisionObject*>(o), &shape, at, one);
            if (one.hasHit()) Offer({c, one.m_closestHitFraction, ToVec(one.m_hitNormalWorld.normalized()), {}, part});
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (!ProxyPasses(*w, proxy, f)) return true;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& at = o->getWorldTransform();
            if (shape->isCompound()) {
                auto* comp = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                    Collider* c = w->ColliderOf(o, i);
                    if (c && ColliderPasses(*c, f)) TestConvex(*comp->getChildShape(i), at * comp->getChildTransform(i), c, o, -1);
                }
                return true;
            }
            Collider* c = w->ColliderOf(o, -1);
            if (!c || !ColliderPasses(*c, f)) return true;
            if (shape->isConvex()) {
                TestConvex(*shape, at, c, o, -1);
                return true;
            }
            // Meshes and terrain: Bullet's triangle ray test, front faces only.
            struct Triangles : btCollisionWorld::RayResultCallback {
                btVector3 normal;
                int triangle = -1;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                    m_closestHitFraction = r.m_hitFraction;
                    m_collisionObject = r.m_collisionObject;
                    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                    return r.m_hitFraction;
                }
            } tris;
            tris.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            tris.m_closestHitFraction = Reach() / length;
            btCollisionWorld::rayTestSingle(RayEndPose(from), RayEndPose(to), const_cast<btCollisionObject*>(o), shape, at, tris);
            if (tris.hasHit()) Offer({c, tris.m_closestHitFraction, ToVec(tris.normal.normalized()), {}, tris.triangle});
            return true;
        }
    } walk;
    walk.w = this;
    walk.from = ToBt(from);
    walk.to = ToBt(to);
    walk.dir = (walk.to - walk.from).normalized();
    walk.length = length;
    walk.f = f;
    walk.all = all;
    AimRay(walk, walk.from, walk.to);
    broadphase_->rayTest(walk.from, walk.to, walk);
    return WriteHits(walk.best, all, length, out);
}

void PhysicsWorld::OfferHit(const Hit& h, bool all, Hit& best) {
    if (!all) {
        if (!best.collider || h.fraction < best.fraction) best = h;
        return;
    }
    for (auto& e : hitScratch_)
        if (e.collider == h.collider) {
            if (h.fraction < e.fraction) e = h;
            return;
        }
    hitScratch_.push_back(h);
}

int PhysicsWorld::WriteHits(const Hit& best, bool all, float length, std::span<RaycastHit> out) {
    if (!all) {
        if (!best.collider || out.empty()) return 0;
        hitScratch_.push_back(best);
    }
    std::sort(hitScratch_.begin(), hitScratch_.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    int n = static_cast<int>(std::min(out.size(), hitScratch_.size()));
    for (int i = 0; i < n; ++i) {
        const Hit& h = hitScratch_[static_cast<size_t>(i)];
        RaycastHit& r = out[static_cast<size_t>(i)];
        r.collider = h.collider;
        r.distance = h.fraction * length;
        r.point = h.point;
        r.normal = h.normal;
        r.triangleIndex = h.triangle;
    }
    return n;
}

int PhysicsWorld::SphereHits(const Vector3& from, const Vector3& to, float radius, const QueryFilter& f,
                             std::span<RaycastHit> out, bool all) {
    hitScratch_.clear();
    if (!(radius > 0) || glm::length(to - from) < 1e-6f) return 0;
    // Our own sweep over Bullet's pieces: the world's convex sweep runs EPA on overlaps at the
    // start, which is slow (tens of µs) exactly in the usual case of a ground test cast from the
    // centre of the caster's own capsule. The subsimplex cast (what rays use) has no such case.
    btSphereShape probe(radius);
    btTransform fromT = ToBt(from, Quaternion(1, 0, 0, 0)), toT = ToBt(to, Quaternion(1, 0, 0, 0));
    struct Sweep : btBroadphaseRayCallback {
        PhysicsWorld* w;
        const btConvexShape* probe;
        btTransform fromT, toT;
        QueryFilter f;
        bool all;
        float radius;
        Hit best{nullptr, 1.0f, {}, {}, -1};
        void Offer(const Hit& h) { w->OfferHit(h, all, best); }
        void CastConvex(const btConvexShape* shape, const btTransform& at, Collider* c) {
            // Against round shapes a sphere sweep is a ray against the shape grown by the radius.
            int type = shape->getShapeType();
            if (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) {
                btVector3 span = toT.getOrigin() - fromT.getOrigin();
                float length = span.length();
                btVector3 lo = at.invXform(fromT.getOrigin()), ld = at.getBasis().transpose() * (span / length);
                float reach = all || !best.collider ? length : best.fraction * length;
                float t;
                btVector3 n;
                bool hit = type == SPHERE_SHAPE_PROXYTYPE
                               ? RayShapes::Sphere(lo, ld, reach, static_cast<const btSphereShape*>(shape)->getRadius() + radius, t, n)
                               : RayShapes::Capsule(lo, ld, reach, static_cast<const btCapsuleShape*>(shape)->getRadius() + radius,
                                                    static_cast<const btCapsuleShape*>(shape)->getHalfHeight(),
                                                    static_cast<const btCapsuleShape*>(shape)->getUpAxis(), t, n);
                if (hit) {
                    btVector3 wn = at.getBasis() * n;
                    btVector3 centre = fromT.getOrigin() + span * (t / length);
                    Offer({c, t / length, ToVec(wn), ToVec(centre - wn * radius), -1});
                }
                return;
            }
            btVoronoiSimplexSolver simplex;
            btSubsimplexConvexCast caster(probe, shape, &simplex);
            btConvexCast::CastResult r;
            r.m_fraction = all || !best.collider ? 1.0f : best.fraction;
            if (!caster.calcTimeOfImpact(fromT, toT, at, at, r)) return;
            // Touching at the very start means it was already overlapping: not a hit.
            if (r.m_fraction <= 1e-6f || r.m_normal.length2() < 1e-8f) return;
            btVector3 n = r.m_normal.normalized();
            btVector3 centre = fromT.getOrigin().lerp(toT.getOrigin(), r.m_fraction);
            Offer({c, r.m_fraction, ToVec(n), ToVec(centre - n * radius), -1});
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (!ProxyPasses(*w, proxy, f)) return true;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& at = o->getWorldTransform();
            if (shape->isCompound()) {
                auto* comp = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                    Collider* c = w->ColliderOf(o, i);
                    if (c && ColliderPasses(*c, f))
                        CastConvex(static_cast<const btConvexShape*>(comp->getChildShape(i)), at * comp->getChildTransform(i), c);
                }
            } else if (shape->isConvex()) {
                Collider* c = w->ColliderOf(o, -1);
                if (c && ColliderPasses(*c, f)) CastConvex(static_cast<const btConvexShape*>(shape), at, c);
            } else {
                // Meshes and terrain: Bullet's triangle sweep, one triangle at a time.
                struct Triangles : btCollisionWorld::ConvexResultCallback {
                    Sweep* sweep;
                    Collider* collider;
                    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
                        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                        sweep->Offer({collider, r.m_hitFraction, ToVec(n.normalized()), ToVec(r.m_hitPointLocal), tri});
                        if (!sweep->all) m_closestHitFraction = r.m_hitFraction;
                        return m_closestHitFraction;
                    }
                } tris;
                tris.sweep = this;
                tris.collider = w->ColliderOf(o, -1);
                if (!tris.collider || !ColliderPasses(*tris.collider, f)) return true;
                btCollisionWorld::objectQuerySingle(probe, fromT, toT, o, shape, at, tris, 0);
            }
            return true;
        }
    } sweep;
    sweep.w = this;
    sweep.probe = &probe;
    sweep.fromT = fromT;
    sweep.toT = toT;
    sweep.f = f;
    sweep.all = all;
    sweep.radius = radius;
    AimRay(sweep, fromT.getOrigin(), toT.getOrigin());
    btVector3 r(radius, radius, radius);
    broadphase_->rayTest(fromT.getOrigin(), toT.getOrigin(), sweep, -r, r);
    return WriteHits(sweep.best, all, glm::length(to - from), out);
}

int PhysicsWorld::Overlaps(const Vector3& center, float radius, const QueryFilter& f, std::span<Collider*> out,
                           bool stopAtFirst) {
    if (!(radius >= 0)) return 0;
    btSphereShape probe(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&probe);
    query.setWorldTransform(ToBt(center, Quaternion(1, 0, 0, 0)));
    struct Collector : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* w;
        const btCollisionObject* query;
        QueryFilter f;
        std::vector<Collider*>* found;
        bool stopAtFirst;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return !(stopAtFirst && !found->empty()) && ProxyPasses(*w, proxy, f);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
            Collider* c = w->ColliderOf(other->getCollisionObject(), other->m_index);
            if (c && ColliderPasses(*c, f)) found->push_back(c);
            return 0;
        }
    } cb;
    cb.w = this;
    cb.query = &query;
    cb.f = f;
    cb.found = &overlapScratch_;
    cb.stopAtFirst = stopAtFirst;
    overlapScratch_.clear();
    world_->contactTest(&query, cb);
    std::sort(overlapScratch_.begin(), overlapScratch_.end(),
              [](Collider* a, Collider* b) { return ContactTracker::Less(a->GetHandle(), b->GetHandle()); });
    overlapScratch_.erase(std::unique(overlapScratch_.begin(), overlapScratch_.end()), overlapScratch_.end());
    size_t n = std::min(out.size(), overlapScratch_.size());
    std::copy_n(overlapScratch_.begin(), n, out.begin());
    return static_cast<int>(overlapScratch_.size());
}
