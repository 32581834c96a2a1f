/*
 * Checks how rigid bodies move and how they stay in step with their game objects: falling and
 * resting, kinematic motion, drag, forces, explosions, constraints, sleep and gravity. Most tests
 * build a ball or box through the shared scene, set fields or queue forces, run fixed steps of
 * 0.02 s and compare the result with a sum done by hand. Forces and field changes take effect at a
 * step, so the order of setting, stepping and reading matters. The last test runs without the
 * physics service and expects bodies to stay put and queries to miss.
 */
#include <cmath>

#include "engine/physics/PhysicsTestScene.h"

namespace {
using RigidbodyTest = PhysicsScene;

// A ball of radius 0.5 rests with its centre at 0.5. Sleep is checked only after further seconds
// at rest.
TEST_F(RigidbodyTest, BallFallsAndComesToRestOnTheGround) {
    Ground();
    auto* ball = Ball("Ball", {0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Run(0.5f);
    EXPECT_LT(ball->transform().position().y, 4.0f);   // falling, moved by its body
    EXPECT_LT(rb->velocity().y, -2.0f);
    Run(4);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    Run(3);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ChildColliderAndScaleShapeTheBody) {
    Ground();
    // A body whose only collider is a scaled child box 1 m to the side of its origin.
    auto* root = GameObject::Create("Crate");
    root->transform().SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    // Keeps the child level, so that its resting height can be read as half its side.
    rb->freezeRotation = true;
    auto* child = Box("Side", {1, 3, 0}, {1, 1, 1}, 0, &root->transform());
    // The scale changes after the box was made active, so the body has to pick up the new size: 1
    // m × 2 rests with its centre at 1.
    child->transform().SetLocalScale({2, 2, 2});
    // The body is found through the parent, before any step has run.
    EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    Run(3);
    EXPECT_NEAR(child->transform().position().y, 1.0f, 0.03f);   // a 2 m box resting on y = 0
    EXPECT_NEAR(root->transform().position().x, 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnesAndIsNotPushedBack) {
    Ground();
    auto* ball = Ball("Ball", {2, 0.5f, 0});
    auto* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1});
    auto* kin = pusher->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    Run(0.5f);
    // One metre still separates the pusher's face at 0.5 from the ball's near side at 1.5, so the
    // ball must not have moved yet.
    EXPECT_NEAR(ball->transform().position().x, 2.0f, 0.01f);
    // The game moves the pusher's object; the body follows it and shoves the ball along +X.
    for (int i = 0; i < 50; ++i) {
        // 0.04 m per step of 0.02 s is 2 m/s, ending at x = 2.
        pusher->transform().SetPosition({0.04f * static_cast<float>(i + 1), 0.5f, 0});
        engine.Step(0.02f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(kin->position().x, 2.0f, 1e-4f);
    // The pusher's face ends at 2.5, which leaves the ball's centre at 3 or beyond; 2.9 allows for
    // slight overlap.
    EXPECT_GT(ball->transform().position().x, 2.9f);
    // MovePosition also moves a kinematic body, and its object after the step.
    kin->MovePosition({-3, 0.5f, 0});
    engine.Step(0.02f);
    EXPECT_NEAR(pusher->transform().position().x, -3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersMovedWithinAKinematicBodyFollow) {
    // An enemy's hit zone on an animated arm: the arm moves, the body does not.
    auto* enemy = GameObject::Create("Enemy");
    enemy->AddComponent<Rigidbody>()->isKinematic = true;
    auto* arm = Box("Arm", {1, 1, 0}, {0.4f, 0.4f, 0.4f}, 0, &enemy->transform());
    engine.Step(0.02f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    // The body's own transform does not change here, so the new place has to come from the child.
    // The arm's top is then at 1.5 + 0.2 = 1.7.
    arm->transform().SetLocalPosition({-1, 1.5f, 0});
    engine.Step(0.02f);
    EXPECT_FALSE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({-1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.7f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), enemy->GetComponent<Rigidbody>());
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresGravityAndForces) {
    auto* rb = Ball("Ball", {0, 5, 0})->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Run(1);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 5.0f);
    // Made dynamic (a camera dropping when the player dies): it falls.
    rb->isKinematic = false;
    Run(0.5f);
    // This also shows that the impulse given while kinematic was dropped: 100 on 1 kg, had it been
    // kept, would have sent the ball upwards.
    EXPECT_LT(rb->transform().position().y, 4.0f);
}

// Drag scales the velocity once per step by 1 - drag × 0.02. Drag 1 leaves 0.98^50, about 3.64 m/s
// of the 10; drag 5 leaves about 0.05.
TEST_F(RigidbodyTest, DragSlowsAtTheRatePerSecond) {
    struct Case {
        float drag;
        float expectedSpeed;   // after 1 s from 10 m/s: 10 × (1 - drag × 0.02)^50
    } cases[] = {{0, 10.0f}, {1, 10.0f * std::pow(0.98f, 50.0f)}, {5, 10.0f * std::pow(0.9f, 50.0f)}};
    for (auto& c : cases) {
        auto* rb = FloatingBall("Ball", {0, 100, 0});
        rb->drag = c.drag;
        rb->SetVelocity({10, 0, 0});
        Run(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 0.01f * c.expectedSpeed + 1e-3f) << "drag " << c.drag;
        // The old ball has to be gone before the next case puts one in the same place.
        Destroy(&rb->gameObject());
        engine.Step(0.02f);
    }
}

// Force and Acceleration are spread over the step, Impulse and VelocityChange are not; Force and
// Impulse are divided by the mass. So 4 gives 4 / 2 × 0.02 = 0.04, 4 × 0.02 = 0.08, 4 / 2 = 2, and
// 4.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassAndStep) {
    struct Case {
        ForceMode mode;
        float expected;   // speed after one step of 0.02 s, mass 2, force 4
    } cases[] = {{ForceMode::Force, 0.04f}, {ForceMode::Acceleration, 0.08f}, {ForceMode::Impulse, 2.0f},
                 {ForceMode::VelocityChange, 4.0f}};
    for (auto& c : cases) {
        auto* rb = FloatingBall("Ball", {0, 100, 0}, 2);
        engine.Step(0.02f);
        rb->AddForce({4, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f) << "applied at the step, not at once";
        engine.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        engine.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "a force lasts one step only";
        Destroy(&rb->gameObject());
        engine.Step(0.02f);
    }
}

// Strength falls off in a straight line to zero at the radius. At 11 m the formula would give -10,
// a pull, so beyond the radius nothing may happen.
TEST_F(RigidbodyTest, ExplosionPushFallsOffWithDistanceAndStopsAtTheRadius) {
    const Vector3 centre(0, 50, 0);
    struct Case {
        float distance;
        float expectedSpeed;   // impulse 100 on 1 kg, radius 10: 100 × (1 - d / 10)
    } cases[] = {{2, 80}, {5, 50}, {9, 10}, {11, 0}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Spread around the centre so they do not shield each other.
        float a = static_cast<float>(i) * 1.5f;
        Vector3 dir(std::cos(a), 0, std::sin(a));
        // The distance is taken to the body's position, not to the ball's surface: 2 m gives 80
        // although the near side is 1.5 m away.
        auto* rb = FloatingBall("B" + std::to_string(i), centre + dir * cases[i].distance);
        bodies.push_back(rb);
    }
    engine.Step(0.02f);
    for (auto* rb : bodies) rb->AddExplosionForce(100, centre, 10, 0, ForceMode::Impulse);
    engine.Step(0.02f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Vector3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), cases[i].expectedSpeed, 0.01f * cases[i].expectedSpeed + 1e-3f) << cases[i].distance;
        // A body at rest has no direction to normalize.
        if (cases[i].expectedSpeed > 0) {
            Vector3 away = glm::normalize(bodies[i]->position() - centre);
            EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f);
        }
    }
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierThrowsThingsUp) {
    const Vector3 centre(0, 50, 0);
    auto* flat = FloatingBall("Flat", centre + Vector3(4, 0, 0));
    auto* lifted = FloatingBall("Lifted", centre + Vector3(0, 0, 4));
    engine.Step(0.02f);
    flat->AddExplosionForce(10, centre, 10, 0, ForceMode::VelocityChange);
    // The modifier shifts only the point the push comes from. Strength stays 10 × (1 - 4 / 10) =
    // 6; by the shifted distance of 5 it would be 5.
    lifted->AddExplosionForce(10, centre, 10, 3, ForceMode::VelocityChange);
    engine.Step(0.02f);
    EXPECT_NEAR(flat->velocity().y, 0.0f, 1e-4f);
    // Aimed from 3 m below the centre: direction (0, 3, 4) / 5, strength by the real distance 4.
    Vector3 v = lifted->velocity();
    EXPECT_NEAR(v.y, 6 * 0.6f, 0.01f);
    EXPECT_NEAR(v.z, 6 * 0.8f, 0.01f);
}

TEST_F(RigidbodyTest, ConstraintsAndFreezeRotationHoldAxes) {
    auto* rb = FloatingBall("Ball", {0, 50, 0});
    rb->constraints = RigidbodyConstraints::FreezePositionX;
    rb->freezeRotation = true;
    engine.Step(0.02f);
    // The same push is given along X and Y, so the free axis shows that the force arrived while
    // the frozen one stays at exactly 0.
    rb->AddForce({5, 5, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rb->transform().position().x, 0.0f);
    EXPECT_GT(rb->transform().position().y, 51.0f);
    EXPECT_FLOAT_EQ(glm::length(rb->angularVelocity()), 0.0f);
    rb->freezeRotation = false;
    // The step hands the cleared flag to the body before the next torque is added.
    engine.Step(0.02f);
    rb->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    engine.Step(0.02f);
    // Exactly one torque's worth: the one given while rotation was frozen was not saved up.
    // FloatingBall has no angular drag to reduce it.
    EXPECT_NEAR(rb->angularVelocity().y, 10.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepHoldsABodyUntilSomethingWakesIt) {
    auto* rb = Ball("Ball", {0, 10, 0})->GetComponent<Rigidbody>();
    Run(0.2f);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Sleep clears the velocity, so after WakeUp the ball starts falling again from rest.
    EXPECT_EQ(rb->velocity(), Vector3(0));
    float y = rb->transform().position().y;
    Run(0.5f);
    EXPECT_FLOAT_EQ(rb->transform().position().y, y);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Run(0.2f);
    EXPECT_LT(rb->transform().position().y, y - 0.1f);
    rb->Sleep();
    rb->AddForce({0, 1, 0}, ForceMode::Impulse);   // a force wakes it too
    // Read without a step in between: AddForce wakes the body at once, even though the push itself
    // waits for the step.
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, MovingTheObjectOfADynamicBodyTeleportsItKeepingItsVelocity) {
    auto* rb = FloatingBall("Ball", {0, 10, 0});
    rb->SetVelocity({1, 0, 0});
    engine.Step(0.02f);
    rb->transform().SetPosition({20, 10, 0});
    engine.Step(0.02f);
    // The new place plus one step of motion: 20 + 1 × 0.02.
    EXPECT_NEAR(rb->transform().position().x, 20.02f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBodyAndChangedForAll) {
    auto* still = Ball("Still", {0, 10, 0})->GetComponent<Rigidbody>();
    still->useGravity = false;
    auto* normal = Ball("Normal", {5, 10, 0})->GetComponent<Rigidbody>();
    Run(0.5f);
    EXPECT_FLOAT_EQ(still->transform().position().y, 10.0f);
    EXPECT_LT(normal->velocity().y, -4.0f);
    // Gravity is shared by all bodies and applies to those already moving, so the falling ball
    // must turn around while the one with its gravity off stays where it is.
    Physics::gravity = Vector3(0, 9.81f, 0);
    Run(1);
    EXPECT_GT(normal->velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(still->transform().position().y, 10.0f);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsColliderStatic) {
    Ground();
    auto* ball = Ball("Ball", {0, 3, 0});
    auto* col = ball->GetComponent<SphereCollider>();
    // Only the body goes; the object and its collider stay, and the collider then has no body to
    // report.
    Destroy(ball->GetComponent<Rigidbody>());
    engine.Step(0.02f);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    Run(1);
    EXPECT_NEAR(ball->transform().position().y, 3.0f, 0.05f);
    // Still solid: another ball lands on it.
    auto* top = Ball("Top", {0, 6, 0});
    Run(3);
    // The lower ball's top is at 3.5, so a ball balanced on it has its centre at 4.
    EXPECT_NEAR(top->transform().position().y, 4.0f, 0.05f);
}

TEST_F(RigidbodyTest, BadMassIsReportedOnceAndReplaced) {
    LogCapture log;
    auto* rb = FloatingBall("Ball", {0, 10, 0});
    rb->mass = 0;
    Run(0.1f);
    // The bad mass stays in the field for five steps, yet it is reported once and not at each
    // step.
    EXPECT_EQ(log.Count("field \"mass\" must be above 0"), 1);
    EXPECT_TRUE(log.Contains("\"Ball\""));
    rb->AddForce({2, 0, 0}, ForceMode::Impulse);
    engine.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);   // as 1 kg
}

// Does not use the shared scene, since that starts the physics service. Components can still be
// added and called, but nothing moves them.
TEST(RigidbodyWithoutPhysics, IsInertAndQueriesHitNothing) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    auto* go = GameObject::Create("Ball");
    go->transform().SetPosition({0, 5, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>();
    rb->AddForce({1, 0, 0});
    for (int i = 0; i < 10; ++i) engine.Step(0.02f);
    EXPECT_EQ(go->transform().position().y, 5.0f);
    EXPECT_EQ(rb->velocity(), Vector3(0));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
}
} // namespace
