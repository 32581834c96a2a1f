#include "engine/physics/CcdDynamicsWorld.h"

namespace {
// The first solid the swept sphere meets, other than the body itself, that the body would touch
// (the layer matrix and triggers through the pair cache's filter); motion away from a surface
// does not count, as in Bullet's own clamp.
struct FirstSolid : btCollisionWorld::ClosestConvexResultCallback {
    FirstSolid(btCollisionObject* me, const btVector3& from, const btVector3& to, btOverlappingPairCache* pairs,
               btDispatcher* dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me(me), pairs(pairs), dispatcher(dispatcher),
          allowedPenetration(allowedPenetration) {}
    btCollisionObject* me;
    btOverlappingPairCache* pairs;
    btDispatcher* dispatcher;
    btScalar allowedPenetration;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (pairs->getOverlapFilterCallback() && !pairs->needsBroadphaseCollision(proxy, me->getBroadphaseHandle()))
            return false;
        if (!dispatcher->needsCollision(me, other) || !dispatcher->needsResponse(me, other)) return false;
        // Something already touching is the contact solver's: the sweep would only pin the body
        // where it is.
        if (btBroadphasePair* pair = pairs->findPair(me->getBroadphaseHandle(), proxy); pair && pair->m_algorithm) {
            btManifoldArray manifolds;
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                if (manifolds[i]->getNumContacts() > 0) return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
} // namespace

btScalar CcdDynamicsWorld::SweptFraction(btRigidBody& body, const btTransform& predicted) {
    // A body of one collider sweeps that very shape, so a long one (the player's capsule in a
    // long fall) stops where it touches. A body of several sweeps the sphere that fits inside it,
    // from the centre of its shapes (which need not be its origin).
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    const btConvexShape* cast = &sphere;
    btTransform offset = btTransform::getIdentity();
    const btCollisionShape* shape = body.getCollisionShape();
    const btCompoundShape* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
    if (compound && compound->getNumChildShapes() == 1 && compound->getChildShape(0)->isConvex()) {
        cast = static_cast<const btConvexShape*>(compound->getChildShape(0));
        offset = compound->getChildTransform(0);
    } else {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        offset.setOrigin(0.5f * (lo + hi));
    }
    const btTransform& now = body.getWorldTransform();
    btTransform from = now * offset;
    btTransform to = btTransform(now.getBasis(), predicted.getOrigin()) * offset;
    FirstSolid hit(&body, from.getOrigin(), to.getOrigin(), getPairCache(), getDispatcher(),
                   getDispatchInfo().m_allowedCcdPenetration);
    hit.m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    hit.m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
    convexSweepTest(cast, from, to, hit);
    if (!hit.hasHit()) return 1;
    if (cast == &sphere) return hit.m_closestHitFraction;
    // The body's own shape stops exactly touching, where the next step's contact test may just
    // miss it and the body would hang there, pinned by every sweep. Let it sink in as far as the
    // inner sphere would have (what Bullet does for convex bodies), so the contact is made.
    btScalar motion = (to.getOrigin() - from.getOrigin()).length();
    btScalar sink = btSqrt(body.getCcdSquareMotionThreshold()) - body.getCcdSweptSphereRadius();
    return btMin(btScalar(1), hit.m_closestHitFraction + btMax(btScalar(0), sink) / motion);
}

void CcdDynamicsWorld::integrateTransforms(btScalar timeStep) {
    clamps_.clear();
    if (getDispatchInfo().m_useContinuous) {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            // Bullet clamps convex shapes itself.
            if (!body.isActive() || body.isStaticOrKinematicObject() || body.getCollisionShape()->isConvex()) continue;
            btScalar threshold2 = body.getCcdSquareMotionThreshold();
            if (threshold2 <= 0) continue;
            btTransform predicted;
            body.predictIntegratedTransform(timeStep, predicted);
            if ((predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2() <= threshold2) continue;
            btScalar f = SweptFraction(body, predicted);
            if (f >= 1) continue;
            btTransform stop;
            body.predictIntegratedTransform(timeStep * f, stop);
            clamps_.push_back({&body, stop});
        }
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    // Its velocity is left as it is: the contact at the next step stops or bounces it.
    for (const Clamp& c : clamps_) c.body->proceedToTransform(c.pose);
    clampedMotions_ += static_cast<int>(clamps_.size());
}
