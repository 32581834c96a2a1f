// Bodies of the physics world: a Rigidbody's compound of its solid colliders, the fields handed
// to Bullet, and the forces, velocities and moves gathered until the next step.
#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
// The swept sphere of a fast body, as a fraction of its thinnest half-size: inside the body, so
// the sweep finds nothing the body would not touch.
constexpr float kCcdSphereFraction = 0.8f;
} // namespace

// Derives the compound again from b.children whenever that list changes: child poses, child
// indexes, layer bits and inertia. One child is not taken out in place, because childIndex is a
// position and a removal would shift the ones behind it.
void PhysicsWorld::RebuildCompound(BodySlot& b) {
    btCompoundShape& comp = *b.compound;
    while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
    // Children are stored relative to the body: with an unrotated body at x = 10, a collider at x
    // = 12 becomes a child at x = 2.
    btTransform inv = BodyPose(b.rb->transform()).inverse();
    b.layerBits = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot& s = *colliders_[static_cast<size_t>(b.children[i])];
        s.childIndex = static_cast<int>(i);
        comp.addChildShape(inv * ColliderWorldPose(*s.collider), s.shape.get());
        // BuildAndLink clamps the layer to 0..31, so the shift stays within 32 bits. Children on
        // layers 0 and 3 give 1 | 8 = 9.
        b.layerBits |= 1u << s.layer;
        s.version = s.collider->transform().version();
    }
    b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(emptyShape_.get()) : &comp);
    b.mass = -1;   // the inertia follows the shape
    // An accepted mass is above 0, so the -1 cannot match it and the mass branch runs even when no
    // field has changed.
    ApplyBodyParams(b, false);
    if (b.inWorld) ReaddBody(b);
}

// A lone child with no offset is asked directly, because Bullet's compound takes the inertia of
// its bounding box instead. For a sphere of mass 1 and radius 1 that means 0.4 per axis rather
// than about 0.67.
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

// Compares the Rigidbody's fields with the copies kept in the slot and hands Bullet the groups
// that differ; force hands over the lot. The swept sphere is set on each call for a non-kinematic
// body, since the shape may have changed.
void PhysicsWorld::ApplyBodyParams(BodySlot& b, bool force) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    // Written as a negation so that NaN is caught as well as 0 and negative values.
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
            // Mass 0 gives an inverse mass of 0, so contacts cannot push the body. Its velocities,
            // forces and gathered changes are dropped too, or motion from before the switch would
            // linger.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            b.deltaV = b.deltaW = btVector3(0, 0, 0);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // A mass above 0 also makes Bullet take back the static flag it set for mass 0. The
            // world-space inverse inertia is kept separately and must be refreshed, as
            // AddBodyTorque reads it.
            body.setMassProps(mass, InertiaOf(b, mass));
            body.updateInertiaTensor();
            // A kinematic body was left in DISABLE_DEACTIVATION, a state that setActivationState
            // does not leave; forcing ACTIVE_TAG allows sleep again.
            if (kinematicChanged) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.mass = mass;
    }
    float dt = lastDt_;
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dt) {
        // Bullet scales speed by (1 - damping)^dt per step; we want 1 - drag × dt per step.
        auto damping = [dt](float drag) {
            // With drag 5 and dt 0.02, perStep is 0.9 and the damping 1 - 0.9^50, about 0.995;
            // Bullet raises the rest to 0.02 and gets 0.9 back. Once drag × dt reaches 1, perStep
            // is 0 and the speed is gone in one step.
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
            // The flag keeps the world's gravity from being handed to this body, but does not
            // clear what it already has, hence the zero below.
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
        // freezeRotation overrides the three per-axis flags.
        bool all = rb.freezeRotation;
        body.setAngularFactor(btVector3(all || HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                        all || HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                        all || HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        // The factor scales changes in spin, not spin the body already has, so a full freeze
        // clears that here.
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
        // A box of 0.1 × 0.2 × 1 has a thinnest half-size of 0.05: threshold 0.05, sphere 0.04.
        // The lower limit matters because Bullet reads a threshold of 0 as no sweep.
        float thinnest = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(thinnest);
        body.setCcdSweptSphereRadius(kCcdSphereFraction * thinnest);
    }
    bool wasKinematic = b.isKinematic;
    // Stored this late because the mass and gravity branches above depend on the comparison with
    // the old value.
    b.isKinematic = rb.isKinematic;
    // Bullet picks a body's default collision group and mask on entry, by whether it is dynamic,
    // so a change of kind means entering again.
    if (!force && wasKinematic != rb.isKinematic && b.inWorld) {
        ReaddBody(b);
        // Triggers riding on it changed kind too.
        for (int s : OwnObjectsOnBody(rb.slot_)) {
            UnlinkCollider(s, false);
            LinkCollider(s, false);
        }
    }
}

// Finds the body's triggers: its solid colliders are compound children without an object, and
// concave ones have body -1. The indexes are copied out so that callers can unlink and link while
// they walk the list.
std::vector<int> PhysicsWorld::OwnObjectsOnBody(int bodySlot) const {
    std::vector<int> out;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i] && colliders_[i]->body == bodySlot && colliders_[i]->object) out.push_back(static_cast<int>(i));
    return out;
}

// Leaving and entering gives the body a new broadphase entry and drops the contact pairs cached
// for its old shape or kind.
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
    // Bullet derives a kinematic body's velocity from the interpolation pose. Left at the origin,
    // it would make the first step look like a jump from there.
    b.body->setInterpolationWorldTransform(pose);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    b.version = rb.transform().version();
    b.isKinematic = rb.isKinematic;
    // Must be set before the search below, since FindBodyFor skips a Rigidbody whose slot_ is
    // negative.
    rb.slot_ = slot;

    // Colliders below it (down to the next body) now belong to it.
    std::vector<int> adopt;
    for (Collider* c : rb.GetComponentsInChildren<Collider>(true))
        if (c->slot_ >= 0 && !colliders_[static_cast<size_t>(c->slot_)]->concave && FindBodyFor(*c) == slot)
            adopt.push_back(c->slot_);
    // Unlinking comes first, while the old body index still stands, so that a collider leaves its
    // former body's children. Linking is then deferred, and one RebuildCompound serves them all.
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

// Takes the body out, then hands its colliders to the next body up the hierarchy, or makes them
// objects of their own if there is none.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.slot_ < 0) return;
    int slot = rb.slot_;
    BodySlot& b = *bodies_[static_cast<size_t>(slot)];
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    std::vector<int> moved = b.children;
    // The children are detached by hand: UnlinkCollider would rebuild the dying compound once per
    // child.
    for (int s : moved) colliders_[static_cast<size_t>(s)]->childIndex = -1;
    b.children.clear();
    for (int s : OwnObjectsOnBody(slot)) {
        UnlinkCollider(s, false);
        moved.push_back(s);
    }
    // Cleared before the loop, or FindBodyFor would find this same body again.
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

// Forces and accelerations go to Bullet's force total and work over the step, while impulses and
// velocity changes gather in deltaV.
void PhysicsWorld::AddBodyForce(int slot, const Vector3& f, ForceMode mode) {
    BodySlot* b = PushableBody(slot);
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(ToBt(f)); break;
        // Multiplies by the mass: 3 m/s² on a mass of 2 becomes a force of 6. The inverse mass is
        // not 0 here, as PushableBody refuses kinematic bodies.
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
        // Turned into a change of spin at once, with the last step's length: 10 rad/s² at 0.02 s
        // adds 0.2 rad/s.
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
    // A zero velocity does not wake a sleeping body.
    if (v != Vector3(0)) b->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(int slot, const Vector3& w) {
    BodySlot* b = BodyAt(slot);
    if (!b || b->isKinematic) return;
    // The factor is 0 on frozen axes, so spin cannot be set about them.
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

// Records a target without touching the Bullet body. A null pointer leaves that half as it was, so
// position and rotation may come from separate calls; a repeated call replaces the earlier target.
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

