/*
 * Checks which contact calls objects receive, how often and in what order. A watcher on an object
 * turns each call into a text line in one list owned by the fixture; the tests place bodies and
 * zones, step the engine and then count or compare those lines. Watchers have to be attached
 * before the step whose calls matter. Delivery order within a step depends on collider handles, so
 * the ordering tests work out the expected order from the handles and do not rely on the order of
 * creation.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/physics/PhysicsTestScene.h"

namespace {
// Writes every contact call it receives as "receiver event other" into a shared list.
struct ContactLog : Behaviour {
    // Owned by the fixture and shared by its watchers. Null drops the lines, which lets a watcher
    // outlive the list.
    std::vector<std::string>* lines = nullptr;
    // A copy of the last Enter's data, so a test can read it after the step that delivered it.
    Collision lastEnter;
    int collisionEnters = 0;
    void Add(const std::string& what, const GameObject& other) {
        if (lines) lines->push_back(gameObject().name + " " + what + " " + other.name);
    }
    void OnTriggerEnter(Collider& c) override { Add("enter", c.gameObject()); }
    void OnTriggerStay(Collider& c) override { Add("stay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Add("exit", c.gameObject()); }
    void OnCollisionEnter(Collision& c) override {
        Add("hit", *c.gameObject);
        lastEnter = c;
        ++collisionEnters;
    }
    void OnCollisionExit(Collision& c) override { Add("part", *c.gameObject); }
    void OnParticleCollision(GameObject& other) override { Add("particle", other); }
};

// Orders by slot first; the generation decides only between handles of the same slot. Slot 2,
// generation 5 comes before slot 3, generation 1.
bool HandleLess(Handle a, Handle b) { return a.slot != b.slot ? a.slot < b.slot : a.generation < b.generation; }

// Whether the pair (zone, a) is delivered before the pair (zone, b): pairs go by their lower
// handle, then their higher one.
bool PairBefore(GameObject* a, GameObject* b, GameObject* zone) {
    Handle z = zone->GetComponent<Collider>()->GetHandle();
    auto key = [&](GameObject* g) {
        Handle h = g->GetComponent<Collider>()->GetHandle();
        return HandleLess(h, z) ? std::pair{h, z} : std::pair{z, h};
    };
    // With the zone in slot 3 and balls in slots 1 and 5, the keys are (1, 3) and (3, 5), so the
    // ball in slot 1 goes first. With balls in 5 and 7 both keys start with 3, and the second
    // handle decides.
    auto ka = key(a), kb = key(b);
    return !(ka.first == kb.first) ? HandleLess(ka.first, kb.first) : HandleLess(ka.second, kb.second);
}

class ContactTest : public PhysicsScene {
protected:
    // The scene outlives `lines` (it is torn down by the base), and tearing down sends Exits.
    ~ContactTest() override {
        for (auto* l : FindObjectsOfType<ContactLog>(true)) l->lines = nullptr;
    }
    // Attaches a log that writes to the shared list. The returned pointer is needed just by tests
    // that look at the collision data as well.
    ContactLog* Watch(GameObject* go) {
        auto* l = go->AddComponent<ContactLog>();
        l->lines = &lines;
        return l;
    }
    // A box that reports overlaps and blocks nothing. It has no body of its own, so a pair with it
    // reports only if the other side brings one.
    GameObject* Zone(const std::string& name, const Vector3& position, const Vector3& size) {
        auto* go = Box(name, position, size);
        go->GetComponent<BoxCollider>()->isTrigger = true;
        return go;
    }
    // Kinematic, so gravity does not move it and it stays where it was put, yet it still counts as
    // a body for trigger pairs.
    GameObject* KinematicBall(const std::string& name, const Vector3& position) {
        auto* go = Ball(name, position);
        go->GetComponent<Rigidbody>()->isKinematic = true;
        return go;
    }
    // Matches whole lines, so "Zone enter B1" does not count "Zone enter B10".
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    std::vector<std::string> lines;
};

TEST_F(ContactTest, TriggerEnterStayAndExitReachBothSidesOncePerStep) {
    auto* zone = Zone("Zone", {0, 0, 0}, {2, 2, 2});
    auto* ball = Ball("Ball", {-3, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    Watch(zone);
    Watch(ball);
    engine.Step(0.02f);
    rb->SetVelocity({5, 0, 0});
    Run(0.2f);
    EXPECT_TRUE(lines.empty());   // still outside: 0.5 m from the zone
    // 2 s at 5 m/s carries the ball from x = -2 to about 8, well out of the far side, so the Exit
    // is included.
    Run(2);
    // Overlapping from x = -1.5 to 1.5: 3 m at 5 m/s, 30 steps; enter, then a stay each step after.
    EXPECT_EQ(Count("Zone enter Ball"), 1);
    EXPECT_EQ(Count("Ball enter Zone"), 1);
    EXPECT_EQ(Count("Zone exit Ball"), 1);
    EXPECT_EQ(Count("Ball exit Zone"), 1);
    // 30 overlapping steps less the one that sends the Enter give 29; one step either way allows
    // for rounding at the zone's edges.
    EXPECT_NEAR(Count("Zone stay Ball"), 29, 1);
    EXPECT_EQ(Count("Zone stay Ball"), Count("Ball stay Zone"));
    // Index of a line's first occurrence. For the stay this is the earliest one, so the checks
    // read: enter, first stay, exit.
    auto pos = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(pos("Zone enter Ball"), pos("Zone stay Ball"));
    EXPECT_LT(pos("Zone stay Ball"), pos("Zone exit Ball"));
}

enum class Leave { DisableCollider, Deactivate, Destroy };
struct LeaveCase {
    Leave how;
    bool zoneLeaves;   // the trigger goes away (else the body inside it)
};

class ContactLeaveTest : public ContactTest, public ::testing::WithParamInterface<LeaveCase> {};

// The ball rests in the middle of the zone and neither moves, so an Exit can only come from one of
// them going away. Each case names the way of leaving and the side that leaves.
TEST_P(ContactLeaveTest, ATouchingColliderThatGoesAwaySendsItsExitAtOnce) {
    auto [how, zoneLeaves] = GetParam();
    auto* zone = Zone("Zone", {0, 0, 0}, {2, 2, 2});
    auto* ball = KinematicBall("Ball", {0, 0, 0});
    Watch(zone);
    Watch(ball);
    Run(0.1f);
    ASSERT_EQ(Count("Zone enter Ball"), 1);
    GameObject* leaving = zoneLeaves ? zone : ball;
    GameObject* staying = zoneLeaves ? ball : zone;
    // Both lines are put together now, because the leaving object's name can no longer be read
    // once it is destroyed.
    std::string exitLine = staying->name + " exit " + leaving->name;
    std::string ownExitLine = leaving->name + " exit " + staying->name;
    switch (how) {
        case Leave::DisableCollider: leaving->GetComponent<Collider>()->SetEnabled(false); break;
        case Leave::Deactivate: leaving->SetActive(false); break;
        case Leave::Destroy: Destroy(leaving); break;
    }
    if (how == Leave::Destroy) engine.Step(0.02f);   // destruction happens at the end of the frame
    // For disabling and deactivating no step has run since, so the Exit must have been sent from
    // within that call itself.
    EXPECT_EQ(Count(exitLine), 1);
    // The leaving side hears its own Exit too, unless its object was switched off or is being
    // destroyed (it is inactive by then, like a switched-off one).
    EXPECT_EQ(Count(ownExitLine), how == Leave::DisableCollider ? 1 : 0);
    // Further steps must neither repeat the Exit nor send a new Enter for the pair that has ended.
    Run(0.1f);
    EXPECT_EQ(Count(exitLine), 1);
    EXPECT_EQ(Count("Zone enter Ball"), 1);
    // `leaving` points to a destroyed object here, so it must not be touched again.
    if (how == Leave::Destroy) return;
    if (how == Leave::DisableCollider) leaving->GetComponent<Collider>()->SetEnabled(true);
    else leaving->SetActive(true);
    Run(0.1f);
    // The count includes the first Enter: coming back inside the zone starts the pair anew.
    EXPECT_EQ(Count("Zone enter Ball"), 2);
}

// Three ways of leaving times two sides that can leave: six cases.
INSTANTIATE_TEST_SUITE_P(Ways, ContactLeaveTest,
                         ::testing::Values(LeaveCase{Leave::DisableCollider, true}, LeaveCase{Leave::DisableCollider, false},
                                           LeaveCase{Leave::Deactivate, true}, LeaveCase{Leave::Deactivate, false},
                                           LeaveCase{Leave::Destroy, true}, LeaveCase{Leave::Destroy, false}));

TEST_F(ContactTest, CollisionEnterAndExitReachBothObjectsWithContactData) {
    auto* ground = Ground();
    auto* ball = Ball("Ball", {0, 2.5f, 0});
    auto* groundLog = Watch(ground);
    auto* ballLog = Watch(ball);
    Run(1.5f);
    // Asserted, not just expected: the contact checks that follow read lastEnter, which is filled
    // by this call alone.
    ASSERT_EQ(Count("Ball hit Ground"), 1);
    ASSERT_EQ(Count("Ground hit Ball"), 1);
    EXPECT_EQ(ballLog->collisionEnters, 1);   // resting on it does not enter again
    const Collision& c = ballLog->lastEnter;
    EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
    // The ground is a collider without a body.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, &ground->transform());
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);   // from the ground towards the ball
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<Collider>());
    // A 2 m fall: about 6.3 m/s at impact; the ground moves towards the ball at that speed.
    EXPECT_NEAR(c.relativeVelocity.y, 6.3f, 0.4f);
    EXPECT_GT(c.impulse.y, 0.0f);
    // The ground's view of the same hit: normal and velocity change sign. The velocity is the
    // other side's minus one's own, 0 - (-6.3) = 6.3 for the ball and -6.3 - 0 for the ground.
    const Collision& g = groundLog->lastEnter;
    EXPECT_EQ(g.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(g.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(g.relativeVelocity.y, -6.3f, 0.4f);

    // A jump to y = 5 leaves the ball far above the ground after one step, which ends the pair on
    // both sides.
    ball->transform().SetPosition({0, 5, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Count("Ball part Ground"), 1);
    EXPECT_EQ(Count("Ground part Ball"), 1);
}

TEST_F(ContactTest, ASolidThatGoesAwayEndsItsCollisionsAtOnce) {
    auto* ground = Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    auto* ballLog = Watch(ball);
    Watch(ground);
    Run(3);
    ASSERT_EQ(Count("Ball hit Ground"), 1);
    // The test depends on a sleeping ball: disabling the ground must also wake it, or it would
    // hang at y = 0.5.
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    ground->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Count("Ball part Ground"), 1);
    EXPECT_EQ(Count("Ground part Ball"), 1);
    EXPECT_EQ(ballLog->collisionEnters, 1);
    Run(0.5f);
    EXPECT_LT(ball->transform().position().y, 0.0f) << "woken, it falls through where the ground was";
    // The pair already ended when the ground was disabled; falling through the same spot must not
    // end it a second time.
    EXPECT_EQ(Count("Ball part Ground"), 1);
}

// The collider sits on the child and the body on the parent. Both objects hear of a contact, while
// the other side gets a single call that names the child.
TEST_F(ContactTest, AChildCollidersContactsReachItsBodysObject) {
    auto* ground = Ground();
    Zone("Puddle", {0, 0, 0}, {4, 0.2f, 4});
    auto* root = GameObject::Create("Walker");
    root->transform().SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    Box("Foot", {0, 2.75f, 0}, {0.5f, 0.5f, 0.5f}, 0, &root->transform());
    Watch(root);
    Watch(GameObject::Find("Walker/Foot"));
    Watch(ground);
    Run(2);
    EXPECT_EQ(Count("Walker hit Ground"), 1);
    EXPECT_EQ(Count("Foot hit Ground"), 1);
    EXPECT_EQ(Count("Ground hit Foot"), 1);   // the other side names the collider's object
    EXPECT_EQ(Count("Walker enter Puddle"), 1);
    EXPECT_EQ(Count("Foot enter Puddle"), 1);
}

TEST_F(ContactTest, OnlyPairsWithABodyAndAtMostOneTriggerReport) {
    auto* zone = Zone("Zone", {0, 0, 0}, {4, 4, 4});
    Watch(zone);
    Watch(Box("Crate", {0, 0, 0}, {1, 1, 1}));                 // static in static: silent
    auto* other = Zone("Other", {1.5f, 0, 0}, {1, 1, 1});       // trigger in trigger: silent
    other->AddComponent<Rigidbody>()->isKinematic = true;
    Watch(other);
    auto* carried = KinematicBall("Carried", {-1, 0, 0});       // a body in a trigger: heard
    Watch(carried);
    Run(0.1f);   // 5 steps: an enter, then 4 stays, on each side
    // One enter and 4 stays, heard by two sides, make 10. Checking the total also rules out calls
    // from the silent pairs, which are not counted by name.
    EXPECT_EQ(lines.size(), 10u);
    EXPECT_EQ(Count("Zone enter Carried"), 1);
    EXPECT_EQ(Count("Carried enter Zone"), 1);
    EXPECT_EQ(Count("Zone stay Carried"), 4);
    EXPECT_EQ(Count("Carried stay Zone"), 4);
}

// The ground is on layer 9, the ghost on 8 and the solid ball on 0, so ignoring 8 with 9 lets only
// the ghost fall through.
TEST_F(ContactTest, TheLayerMatrixKeepsLayersApart) {
    auto* ground = Ground(9);
    Watch(ground);
    auto* ghost = Ball("Ghost", {0, 2, 0});
    ghost->layer = 8;
    auto* solid = Ball("Solid", {3, 2, 0});
    Physics::IgnoreLayerCollision(8, 9);
    // Asked the other way round than it was set: the matrix is symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
    Run(1.5f);
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count("Ground hit Ghost"), 0);
    EXPECT_EQ(Count("Ground hit Solid"), 1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, 1 << 9));   // queries use masks, not the matrix
}

TEST_F(ContactTest, PairsEnteringTogetherArriveInHandleOrder) {
    // Freed handle slots are reused, so the balls' handles are not in creation order.
    for (int i = 0; i < 3; ++i) Destroy(KinematicBall("Junk", {50.0f + 2.0f * static_cast<float>(i), 0, 0}));
    // Carries out the destruction, which frees the slots before the zone and the balls are
    // created.
    engine.Step(0.02f);
    auto* zone = Zone("Zone", {0, 0, 0}, {14, 2, 2});
    Watch(zone);
    std::vector<GameObject*> balls;
    // Centres at -6, -4 and so on up to 4, all within the zone's -7 to 7, so the six pairs begin
    // in the same step.
    for (int i = 0; i < 6; ++i) balls.push_back(KinematicBall("B" + std::to_string(i), {2.0f * static_cast<float>(i - 3), 0, 0}));
    lines.clear();
    // Exactly one step: a second would add stays, and the list must hold enters alone.
    engine.Step(0.02f);
    std::vector<GameObject*> expected = balls;
    std::sort(expected.begin(), expected.end(), [&](GameObject* x, GameObject* y) { return PairBefore(x, y, zone); });
    std::vector<std::string> order, want;
    // Strips the common prefix, so "Zone enter B3" leaves "B3". Only the zone is watched, so each
    // line starts that way.
    for (auto& l : lines) order.push_back(l.substr(std::string("Zone enter ").size()));
    for (auto* e : expected) want.push_back(e->name);
    EXPECT_EQ(order, want);
}

// Switches another object off from inside a contact call.
struct Switcher : Behaviour {
    GameObject* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetActive(false);
        // Cleared after the first Enter, so the switch happens once.
        target = nullptr;
    }
};

TEST_F(ContactTest, AHookEndingAPairMidStepLeavesNoStrayCalls) {
    auto* zone = Zone("Zone", {0, 0, 0}, {10, 2, 10});
    Watch(zone);
    auto* first = KinematicBall("First", {-2, 0, 0});
    auto* second = KinematicBall("Second", {2, 0, 0});
    // Whichever pair is delivered first switches the other ball off.
    auto* switcher = zone->AddComponent<Switcher>();
    // The victim must be the ball whose pair is still waiting. If it came first, its Enter would
    // already be in the list when the switch happens.
    bool firstIsEarlier = PairBefore(first, second, zone);
    switcher->target = firstIsEarlier ? second : first;
    // Remembered before the run, since the switcher clears its target once it has used it.
    GameObject* victim = switcher->target;
    GameObject* survivor = firstIsEarlier ? first : second;
    Run(0.1f);
    EXPECT_EQ(Count("Zone enter " + survivor->name), 1);
    EXPECT_EQ(Count("Zone enter " + victim->name), 0);
    EXPECT_EQ(Count("Zone exit " + victim->name), 0) << "no Exit for an Enter never delivered";
    EXPECT_EQ(Count("Zone stay " + victim->name), 0);
}
} // namespace
