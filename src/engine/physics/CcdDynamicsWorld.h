#pragma once
// Bullet's world with continuous collision for our bodies. Bullet clamps a fast body's step at
// the first thing a sphere swept along it meets, but only for convex shapes, and every body of
// ours is a compound (of its colliders); so a small fast body (a 3 cm ball at 25 m/s moves 0.5 m
// a step) would pass through a thin wall. This world does that clamp for compound bodies.
#include <vector>

#include <btBulletDynamicsCommon.h>

class CcdDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // How many steps of bodies were cut short since the world was made (for tests).
    int clampedMotions() const { return clampedMotions_; }

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    struct Clamp {
        btRigidBody* body;
        btTransform pose;   // where it stops this step
    };
    // The fraction of this step's motion the body may travel before it meets a solid it
    // collides with; 1 when nothing is in the way.
    btScalar SweptFraction(btRigidBody& body, const btTransform& predicted);

    std::vector<Clamp> clamps_;
    int clampedMotions_ = 0;
};
