/*
 * Connects the component to the physics service: enabling and disabling add and remove its body,
 * reads come from the live Bullet body, and most changes go to PhysicsWorld by slot_. Without the
 * service, changes are dropped and reads fall back to zero or to the transform, so callers need no
 * check of their own.
 */
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
// The body Bullet simulates for it; null while it has none or the physics service is not running.
btRigidBody* BulletBodyOf(const Rigidbody& rb) {
    auto* w = PhysicsWorld::Instance();
    return w ? w->LiveBody(&rb) : nullptr;
}

// The static flag is shared by all bodies, so one warning is logged per process, naming the first
// component that met the problem.
void WarnNoWorld(const Component& c) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Debug::LogWarning("the physics service is not running: " + c.GetType().name + " on \"" + c.gameObject().Path() +
                      "\" (and any other) is not simulated");
}
} // namespace

void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Instance()) w->AddBody(*this);
    else WarnNoWorld(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Instance()) w->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = BulletBodyOf(*this);
    return b ? ToVec(b->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (auto* w = PhysicsWorld::Instance()) w->SetBodyVelocity(slot_, v);
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = BulletBodyOf(*this);
    return b ? ToVec(b->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (auto* w = PhysicsWorld::Instance()) w->SetBodyAngularVelocity(slot_, v);
}

Vector3 Rigidbody::position() const {
    btRigidBody* b = BulletBodyOf(*this);
    return b ? ToVec(b->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    btRigidBody* b = BulletBodyOf(*this);
    return b ? ToQuat(b->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (auto* w = PhysicsWorld::Instance()) w->AddBodyForce(slot_, force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (auto* w = PhysicsWorld::Instance()) w->AddBodyTorque(slot_, torque, mode);
}

// Splits an off-centre push into a force through the centre and the torque arm x force. An arm of
// (1,0,0) with a force of (0,2,0) gives a torque of (0,0,2).
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    AddTorque(glm::cross(worldPoint - position(), force), mode);
}

// Strength falls linearly to zero at the radius: force 100, radius 10 and distance 4 give a scale
// of 0.6 and a push of 60. A radius of zero or less means full strength at any distance.
void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    Vector3 p = position();
    float distance = glm::length(p - explosionPosition);
    float scale = 1;
    if (explosionRadius > 0) {
        if (distance > explosionRadius) return;
        scale = 1 - distance / explosionRadius;
    }
    // Aimed from below the centre when asked, so things fly up rather than only sideways.
    Vector3 from = explosionPosition - Vector3(0, upwardsModifier, 0);
    // Only the direction uses the lowered point; the falloff above was measured from the real
    // explosion position.
    Vector3 d = p - from;
    float len = glm::length(d);
    // A body exactly at that point has no direction to normalise, so it is pushed straight up.
    Vector3 dir = len > 1e-6f ? d / len : Vector3(0, 1, 0);
    AddForce(dir * (explosionForce * scale), mode);
}

void Rigidbody::Sleep() {
    if (auto* w = PhysicsWorld::Instance()) w->SleepBody(slot_);
}

void Rigidbody::WakeUp() {
    // Passing true forces activation even for kinematic objects, which Bullet would otherwise
    // skip, hence the isKinematic test.
    if (btRigidBody* b = BulletBodyOf(*this); b && !isKinematic) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BulletBodyOf(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (auto* w = PhysicsWorld::Instance()) w->MoveBody(slot_, &p, nullptr);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (auto* w = PhysicsWorld::Instance()) w->MoveBody(slot_, nullptr, &q);
}
