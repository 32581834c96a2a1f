// The physics world itself: creating and closing the Bullet world, the filters Bullet asks, and
// each fixed step (Bullet and the transforms brought in step, the step, the results written back).
// Colliders, bodies and queries live in PhysicsWorldColliders.cpp, PhysicsWorldBodies.cpp and
// PhysicsWorldQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"

// Sets up the Bullet world, answers which objects and child shapes may touch, and runs each fixed
// step. A step first applies gravity and layer changes, then syncs bodies before colliders, notes
// velocities, steps Bullet and copies the results to the transforms. Transform version numbers tie
// this together: a version differing from the one a slot saw last means an outside move, so the
// code records the version again after its own writes. Bullet objects and shapes lead back to
// their slots through user indices. Contacts are delivered in AfterFixedStep, which relies on the
// manifolds and velocities the step left behind.
PhysicsWorld* PhysicsWorld::instance_ = nullptr;

static ServiceRegistrar registrar("physics", 40, [](Engine&, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    return std::make_unique<PhysicsWorld>(s);
});

namespace {
// Compound children of different layers are filtered here, per child pair.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    // Bullet's child pair callbacks are plain function pointers with no context argument, so the
    // world is reached through the static instance. Without one, every pair passes.
    auto* w = PhysicsWorld::Instance();
    return !w || w->ShapesMayTouch(a, b);
}
} // namespace

// Bullet asks this when two boxes begin to overlap and keeps the accepted pair while they do. A
// later change of the layer rules therefore reaches existing pairs only through RefilterAll.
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
    // The world holds raw pointers to the four parts made above. They are declared before it in
    // the class, so they are destroyed after it.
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
    // Reading the layers can bump the revision; recording it here keeps the first step from
    // refiltering a world that already follows these rules.
    appliedLayerRevision_ = layers_.revision();
    particles_.Install();
}

PhysicsWorld::~PhysicsWorld() {
    particles_.Uninstall();
    // The slots are declared after world_ and so are destroyed before it. Bullet has to let go of
    // their objects first, or it would keep dangling pointers.
    for (auto& s : colliders_)
        if (s && s->object) world_->removeCollisionObject(s->object.get());
    for (auto& b : bodies_)
        if (b && b->body && b->inWorld) world_->removeRigidBody(b->body.get());
    // Colliders and bodies can outlive the world. A slot of -1 makes lookups such as AttachedBody
    // and LiveBody give null instead of indexing a slot that is gone.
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

// The pose carries only position and rotation. Scale has no place in it, which is why
// SyncColliders relinks a collider when its scale changes.
btTransform PhysicsWorld::ColliderWorldPose(const Collider& c) const {
    const Transform& t = c.transform();
    Collider::ShapeKey k = c.shapeKey();
    return ToBt(t.TransformPoint(k.center), t.rotation());
}

// ---------------------------------------------------------------------------------------------
// Classification used by the filters.

PhysicsWorld::Motion PhysicsWorld::MotionOf(const ColliderSlot& s) const {
    // A trigger riding with a body counts as moving like that body, even though it has its own
    // Bullet object.
    if (s.body < 0) return Motion::Static;
    return bodies_[static_cast<size_t>(s.body)]->isKinematic ? Motion::Kinematic : Motion::Dynamic;
}

// Coarse test per object pair. A body answers with the layers of all its solid children at once,
// so a pass here means only that some child may touch; ShapesMayTouch settles the single child
// pairs.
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
            // There is no null check: an object in the Bullet world must carry the index of a live
            // slot, so it has to leave the world before its slot is released.
            const ColliderSlot& s = *colliders_[static_cast<size_t>(o->getUserIndex())];
            // One bit per layer, so layer 3 gives 8, in the same form as a body's layerBits.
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
            // Objects that are neither a collider nor a body count as dynamic and on every layer,
            // so they are held back as little as possible.
            i.layers = ~0u;
            i.motion = Motion::Dynamic;
        }
        return i;
    };
    Info ia = info(a), ib = info(b);
    if (ia.trigger && ib.trigger) return false;           // triggers never watch each other
    // Also keeps a riding trigger from reporting its own body, since both carry the same body
    // index. The test for >= 0 stops two objects without a body, both -1, from counting as one.
    if (ia.body >= 0 && ia.body == ib.body) return false; // a body does not touch itself
    if (!layers_.AnyCollide(ia.layers, ib.layers)) return false;
    // Two solids need a dynamic side, so a kinematic body passes through static geometry and other
    // kinematic bodies. For a trigger, a kinematic body on either side is enough.
    if (!ia.trigger && !ib.trigger) return ia.motion == Motion::Dynamic || ib.motion == Motion::Dynamic;
    // A trigger needs a body on one side; two static things never report each other.
    return ia.motion != Motion::Static || ib.motion != Motion::Static;
}

bool PhysicsWorld::ShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) const {
    int sa = a->getUserIndex(), sb = b->getUserIndex();
    // Shapes that do not belong to a collider slot pass, which leaves the decision to the object
    // test.
    if (sa < 0 || sb < 0 || sa >= static_cast<int>(colliders_.size()) || sb >= static_cast<int>(colliders_.size()))
        return true;
    const ColliderSlot* ca = colliders_[static_cast<size_t>(sa)].get();
    const ColliderSlot* cb = colliders_[static_cast<size_t>(sb)].get();
    // An index alone is no proof, because slots are reused; the shape must also be the one its
    // slot holds now.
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
    // The children list follows compound order, so Bullet's child index maps straight onto it. An
    // index out of range, such as -1, falls back to the first child.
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
    // By the time contacts are delivered the solver has already changed a dynamic body's velocity,
    // so the values saved before the step are used. Kinematic bodies get theirs from Bullet during
    // the step.
    btVector3 v = b.isKinematic ? body->getLinearVelocity() : b.velocityBefore;
    btVector3 w = b.isKinematic ? body->getAngularVelocity() : b.angularBefore;
    // Linear velocity plus spin about the centre of mass: with v = (3, 0, 0), w = (0, 2, 0) and a
    // point 1 along x from the centre, the cross product is (0, 0, -2) and the result (3, 0, -2).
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
    // A collider without a slot, a built shape or a place in Bullet yields two zero vectors.
    // Otherwise the box matches the last sync, not a transform changed since.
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
// Keeping Bullet and the transforms in step.

void PhysicsWorld::SyncBodies(bool stepping) {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodySlot& b = *bp;
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.transform();
        btRigidBody& body = *b.body;
        // Must come before the kinematic tests below, which read the slot's copy of the flag.
        if (stepping) ApplyBodyParams(b, false);
        bool moved = t.version() != b.version;
        bool hasMove = stepping && (b.hasMovePosition || b.hasMoveRotation);
        if (!moved && !hasMove) {
            if (stepping && !b.isKinematic && (!b.deltaV.isZero() || !b.deltaW.isZero())) {
                // Bullet's factor scales the change per axis: a gathered (2, 3, 0) with factor (1,
                // 0, 1) adds (2, 0, 0). Clearing the sums afterwards keeps them from being added
                // again next step.
                body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + b.deltaW * body.getAngularFactor());
                b.deltaV = b.deltaW = btVector3(0, 0, 0);
            }
            continue;
        }
        // A requested move overrides only the part it names: with just a rotation asked for, the
        // position stays that of the transform if it moved, else that of the Bullet body.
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
            // Bullet keeps a second pose for interpolation, which setWorldTransform leaves alone;
            // without this it would still hold the old place.
            body.setInterpolationWorldTransform(pose);
            if (!same) body.activate(true);
            // Cleared for dynamic bodies only. Kinematic ones keep their flags through the step,
            // because WriteBack uses them to tell that the transform must follow.
            if (hasMove) b.hasMovePosition = b.hasMoveRotation = false;
            if (stepping) {
                body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + b.deltaW * body.getAngularFactor());
                b.deltaV = b.deltaW = btVector3(0, 0, 0);
            }
        }
        // Refreshed at once so that queries made before the next step find the body at its new
        // place.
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
        // Any of these changes needs the shape or its link rebuilt, not just a new pose. The scale
        // is read only for a moved transform, as it cannot differ otherwise.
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
            // Bullet skips pairs in which both objects are inactive, so a moved static collider is
            // kept active for one step to be tested against sleeping bodies. The state test also
            // stops a second sync before that step from listing it twice.
            if (MotionOf(s) == Motion::Static && s.object->getActivationState() != ACTIVE_TAG) {
                s.object->forceActivationState(ACTIVE_TAG);
                wokenStatics_.push_back(static_cast<int>(i));
            }
        } else if (s.body >= 0 && s.childIndex >= 0) {
            // A child collider moved within its body (an animated limb, a crouch).
            BodySlot& b = *bodies_[static_cast<size_t>(s.body)];
            // Relative to the body's transform, so when the whole body moves the local pose comes
            // out the same and the compound is left alone.
            btTransform local = BodyPose(b.rb->transform()).inverse() * ColliderWorldPose(c);
            if (!SamePose(local, b.compound->getChildTransform(s.childIndex))) {
                // Passing false puts off recomputing the compound's box until the loop below;
                // childMoved lets each body enter that list once.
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
        // The local box has to be redone first, since updateSingleAabb derives the world box from
        // it.
        b.compound->recalculateLocalAabb();
        world_->updateSingleAabb(b.body.get());
    }
    movedBodies_.clear();
}

void PhysicsWorld::SyncTransforms() {
    // Not stepping, so gathered velocity changes and requested moves stay queued for the next
    // FixedStep.
    SyncBodies(false);
    SyncColliders();
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodySlot& b = *bp;
        Transform& t = b.rb->transform();
        // A kinematic body normally follows its transform, so it writes back only after a
        // requested move.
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
        // Taken after the write; otherwise the next SyncBodies would see the world's own result as
        // an outside move and set the pose again.
        b.version = t.version();
    }
}

void PhysicsWorld::RefilterAll() {
    for (auto& s : colliders_)
        if (s && s->object) {
            // Removing an object drops its cached pairs, and adding it back makes Bullet ask the
            // filter afresh.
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
        // Bullet passes a new world gravity on only to bodies that are awake. Sleeping ones get it
        // here and are woken, or they would stay resting under the old pull.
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
    // Bodies go first, so that moved children are fitted into compounds whose body pose and box
    // are already up to date.
    SyncBodies(true);
    SyncColliders();
    for (auto& b : bodies_)
        if (b) {
            // Read after SyncBodies has added the gathered changes and before the solver runs, so
            // PointVelocity sees the speed a body brings into an impact.
            b->velocityBefore = b->body->getLinearVelocity();
            b->angularBefore = b->body->getAngularVelocity();
        }
    // With zero substeps allowed, Bullet advances by exactly dt in a single step and keeps no
    // leftover time.
    world_->stepSimulation(dt, 0);
    WriteBack();
    // A static collider that moved into a sleeping body wakes it.
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds && !wokenStatics_.empty(); ++m) {
        btPersistentManifold* pm = dispatcher_->getManifoldByIndexInternal(m);
        if (pm->getNumContacts() == 0) continue;
        const btCollisionObject* o[2] = {pm->getBody0(), pm->getBody1()};
        // Either side of a manifold may be the static one, so both orders are tried. An active
        // static collider object is one that SyncColliders woke for this step.
        for (int k = 0; k < 2; ++k)
            if (o[k]->getUserIndex2() == kColliderObject && o[k]->isStaticObject() && o[k]->isActive())
                if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(o[1 - k]));
                    rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
                    rb->activate(true);
    }
    for (int slot : wokenStatics_) {
        // The slot may have been released or joined to a body since it was listed, so only a
        // collider that is still static is put back to sleep.
        ColliderSlot* s = colliders_[static_cast<size_t>(slot)].get();
        if (s && s->object && MotionOf(*s) == Motion::Static) s->object->forceActivationState(ISLAND_SLEEPING);
    }
    wokenStatics_.clear();
}

// Hooks run here with transforms already written back, while the manifolds and saved velocities
// still belong to the step just made.
void PhysicsWorld::AfterFixedStep() { contacts_.Update(*this, *dispatcher_); }

void PhysicsWorld::Shutdown() { particles_.Uninstall(); }
