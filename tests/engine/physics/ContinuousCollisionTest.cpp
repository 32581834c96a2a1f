// Small fast bodies meet thin solids instead of passing through them between two steps, and
// still pass what they would not touch anyway (triggers, layers the matrix keeps apart).
#include "engine/physics/PhysicsTestScene.h"

namespace {

using ContinuousCollisionTest = PhysicsScene;

TEST_F(ContinuousCollisionTest, ASmallFastBallStopsAtAThinWallUnlessItWouldNotTouchIt) {
    struct Case {
        const char* name;
        bool trigger;       // the wall only reports overlaps
        bool ignoreLayers;  // the matrix keeps the ball's layer off the wall's
        Vector3 center;     // the ball's collider, off its object's origin
        bool stops;
    };
    const Case cases[] = {
        {"solid wall", false, false, {0, 0, 0}, true},
        {"collider off the body's origin", false, false, {0, 0.5f, 0}, true},
        {"trigger wall", true, false, {0, 0, 0}, false},
        {"layers apart", false, true, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 25 m/s is 0.5 m a step: the ball's centre goes from 2.5 to 3.0, never inside the wall
        // (2.65 to 2.85), so only a sweep finds it.
        // A low wall, so that a sweep from the body's origin rather than its collider would miss it.
        GameObject* wall = Box("Wall", Vector3(2.75f, 0, 0) + c.center, {0.2f, 0.3f, 2}, 12);
        wall->GetComponent<BoxCollider>()->isTrigger = c.trigger;
        Physics::IgnoreLayerCollision(12, 13, c.ignoreLayers);
        auto* go = GameObject::Create("Ball");
        go->SetActive(false);
        go->layer = 13;
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->radius = 0.03f;
        sphere->center = c.center;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 0.05f;
        // Its mass sits at its origin: held upright, the wall's push stops it instead of swinging
        // an off-centre collider round that origin and past the low wall.
        rb->freezeRotation = true;
        go->SetActive(true);
        engine.Step(0.02f);
        rb->SetVelocity({25, 0, 0});
        Run(0.5f);
        float x = go->transform().position().x;
        if (c.stops) {
            EXPECT_LT(x, 2.65f - 0.03f + 0.02f) << "on the near side of the wall";
            EXPECT_GT(x, 2.3f) << "and it did reach it";
            EXPECT_LT(glm::length(rb->velocity()), 1.0f) << "stopped by the wall's contact, not held off it by each sweep";
        } else {
            EXPECT_GT(x, 10.0f) << "straight on";
        }
        Destroy(go);
        Destroy(wall);
        engine.Step(0.02f);
    }
}

TEST_F(ContinuousCollisionTest, AFastSmallBallLandsOnAThinFloorAndRests) {
    Box("Floor", {0, 0, 0}, {4, 0.05f, 4});
    auto* ball = Ball("Ball", {0, 2, 0}, 0.03f, 0.05f);
    auto* rb = ball->GetComponent<Rigidbody>();
    engine.Step(0.02f);
    rb->SetVelocity({0, -30, 0});
    Run(2);
    EXPECT_NEAR(ball->transform().position().y, 0.025f + 0.03f, 0.01f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

TEST_F(ContinuousCollisionTest, AFastBallBouncesOffAnotherBodyInsteadOfPassingIt) {
    // A resting heavy crate, hit side-on: the ball stays on its side and the crate is shoved.
    Ground();
    GameObject* crate = Box("Crate", {2.75f, 0.1f, 0}, {0.2f, 0.2f, 2});
    auto* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->mass = 0.5f;
    auto* ball = Ball("Ball", {0, 0.1f, 0}, 0.03f, 0.05f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    Run(0.5f);
    rb->SetVelocity({25, 0, 0});
    Run(0.3f);
    EXPECT_LT(ball->transform().position().x, crate->transform().position().x);
    EXPECT_GT(crate->transform().position().x, 2.76f);
}

} // namespace
