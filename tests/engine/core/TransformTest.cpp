// Transforms through a hierarchy: world and local values, directions, reparenting, moves, lookup.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/Scene.h"

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative stand for the same rotation, so the dot product may come out
    // near -1 as well as near 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

// No test here steps the engine, so world and local values have to agree as soon as a setter
// returns.
class TransformTest : public ::testing::Test {
protected:
    static EngineSettings Headless() {
        EngineSettings s;
        s.services = {"none"};
        return s;
    }
    Transform& Make(const char* name, Transform* parent = nullptr) { return GameObject::Create(name, parent)->transform(); }
    Engine engine{Headless()};
};

TEST_F(TransformTest, WorldValuesComposeThroughTheHierarchy) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});   // turned right: its +X points to world -Z
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalEulerAngles({0, 90, 0});
    Transform& grandchild = Make("Grandchild", &child);
    grandchild.SetLocalPosition({0, 0, 1});

    // The child's offset (1,0,0) is scaled by 2, turned from +X to -Z and added to the parent's
    // position: (10,0,0) + (0,0,-2). The grandchild's (0,0,1) turns to (1,0,0) in the child,
    // giving (2,0,0) under the parent and so 4 units along -Z.
    ExpectNear(child.position(), {10, 0, -2});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(child.eulerAngles(), {0, 180, 0});
    ExpectNear(child.forward(), {0, 0, -1});
    ExpectNear(grandchild.position(), {10, 0, -4});
    ExpectSameRotation(grandchild.rotation(), Math::Euler(0, 180, 0));

    // Moving the parent moves the world values under it, and tells them so.
    uint32_t before = grandchild.version();
    parent.SetPosition({0, 5, 0});
    EXPECT_NE(grandchild.version(), before);
    ExpectNear(grandchild.position(), {0, 5, -4});
    ExpectNear(grandchild.localPosition(), {0, 0, 1});
}

TEST_F(TransformTest, WorldSettersWorkOutTheLocalValues) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, -90, 0});
    parent.SetLocalScale({0.5f, 0.5f, 0.5f});
    Transform& child = Make("Child", &parent);
    // The setter undoes the parent step by step: (4,4,4) - (1,2,3) is (3,2,1), turning back by 90
    // degrees gives (1,2,-3), and dividing by the scale 0.5 gives the local position (2,4,-6).
    child.SetPosition({4, 4, 4});
    child.SetEulerAngles({10, 20, 30});
    ExpectNear(child.position(), {4, 4, 4});
    ExpectNear(child.eulerAngles(), {10, 20, 30});
    ExpectNear(parent.TransformPoint(child.localPosition()), {4, 4, 4});
    ExpectNear(parent.InverseTransformPoint({4, 4, 4}), child.localPosition());
    child.SetPositionAndRotation({0, 0, 0}, Math::Euler(0, 45, 0));
    ExpectNear(child.position(), {0, 0, 0});
    ExpectNear(child.eulerAngles(), {0, 45, 0});
}

// The last case fixes the order: pitch tilts forward down 45 degrees and yaw then swings it to +X.
// With yaw applied first, forward would already lie on the pitch axis and stay at (1,0,0).
TEST_F(TransformTest, DirectionsFollowTheEulerConventions) {
    struct Case {
        Vector3 euler;
        Vector3 forward, right, up;
    };
    Transform& t = Make("T");
    for (const Case& c : {
             Case{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
             Case{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},     // yaw +Y turns right
             Case{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},     // pitch +X looks down
             Case{{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
             Case{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},     // roll about the view
             Case{{45, 90, 0}, {0.7071068f, -0.7071068f, 0}, {0, 0, -1}, {0.7071068f, 0.7071068f, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        t.SetEulerAngles(c.euler);
        ExpectNear(t.forward(), c.forward);
        ExpectNear(t.right(), c.right);
        ExpectNear(t.up(), c.up);
        ExpectNear(t.TransformDirection({0, 0, 1}), c.forward);
        ExpectNear(t.InverseTransformDirection(c.forward), {0, 0, 1});
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementUnlessAskedNotTo) {
    Transform& parent = Make("Parent");
    parent.SetPosition({5, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child");
    child.SetPosition({1, 2, 3});
    child.SetEulerAngles({0, 30, 0});

    // Keeping the world placement means new local values: scale 1 / 2 is 0.5, and yaw 30 - 90 is
    // -60, which reads back as 300.
    child.SetParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    ExpectNear(child.position(), {1, 2, 3});
    ExpectNear(child.eulerAngles(), {0, 30, 0});
    ExpectNear(child.lossyScale(), {1, 1, 1});
    ExpectNear(child.localScale(), {0.5f, 0.5f, 0.5f});
    ExpectNear(child.localEulerAngles(), {0, 300, 0});

    child.SetParent(nullptr);
    ExpectNear(child.position(), {1, 2, 3});
    ExpectNear(child.localPosition(), {1, 2, 3});

    // The world position is now (1,2,3) scaled to (2,4,6), turned to (6,4,-2) and moved by 5 to
    // (11,4,-2).
    child.SetParent(&parent, false);   // the local values stay, so it moves
    ExpectNear(child.localPosition(), {1, 2, 3});
    ExpectNear(child.position(), parent.TransformPoint({1, 2, 3}));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    LogCapture log;
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    // A refusal leaves the hierarchy as it was: a stays a root and b stays its child. A cycle
    // would leave any walk up to the root without an end.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.Count("cannot be a child of its own descendant"), 2);
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& t = Make("T");
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 1});   // along its own forward, world +X
    ExpectNear(t.position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {1, 0, 1});

    // World space multiplies the turn on the left of the current rotation, Self on the right.
    // After a pitch of 30 the world yaw leaves the pitch alone, while the turn about the tilted up
    // brings forward onto the pitch axis, +X, and level.
    t.SetEulerAngles({30, 0, 0});
    t.Rotate({0, 90, 0}, Space::World);   // about world up: a plain yaw
    ExpectNear(t.eulerAngles(), {30, 90, 0});
    t.SetEulerAngles({30, 0, 0});
    t.Rotate({0, 90, 0});   // about its own tilted up
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectSameRotation(t.rotation(), Math::Euler(30, 0, 0) * Math::Euler(0, 90, 0));

    // In a turned parent, Self space is the object's own, World the world's.
    Transform& parent = Make("Parent");
    parent.SetEulerAngles({0, 90, 0});
    Transform& child = Make("Child", &parent);
    child.Translate({0, 0, 2});
    ExpectNear(child.position(), {2, 0, 0});
    child.Translate({0, 0, 2}, Space::World);
    ExpectNear(child.position(), {2, 0, 2});
    child.Rotate({0, 90, 0}, Space::World);
    ExpectNear(child.eulerAngles(), {0, 180, 0});
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    Transform& t = Make("T");
    t.SetPosition({1, 0, 0});
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.position(), {0, 0, -1});
    ExpectNear(t.eulerAngles(), {0, 90, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    struct Case {
        Vector3 target;
        Vector3 euler;
    };
    // One transform serves all the cases, so no case may depend on the last. Straight down follows
    // a yaw of 180 and must still give yaw 0, although the target then lies along the up axis and
    // fixes no yaw by itself.
    Transform& t = Make("T");
    t.SetPosition({0, 0, 0});
    for (const Case& c : {Case{{0, 0, 10}, {0, 0, 0}}, Case{{10, 0, 0}, {0, 90, 0}}, Case{{0, 0, -3}, {0, 180, 0}},
                          Case{{0, -10, 0}, {90, 0, 0}}, Case{{0, 10, 0}, {270, 0, 0}},
                          Case{{0, -1, 1}, {45, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        t.LookAt(c.target);
        ExpectNear(t.forward(), glm::normalize(c.target));
        ExpectNear(t.eulerAngles(), c.euler, 1e-3f);
    }
    // Inside a turned parent the world direction still holds.
    Transform& parent = Make("Parent");
    // The roll of 10 makes sure LookAt levels the child to world up and not to the parent's.
    parent.SetEulerAngles({0, 45, 10});
    Transform& child = Make("Child", &parent);
    child.SetPosition({1, 1, 1});
    child.LookAt({1, 1, 5});
    ExpectNear(child.forward(), {0, 0, 1});
    ExpectNear(child.up(), {0, 1, 0});
}

TEST_F(TransformTest, FindWalksAPathOfNames) {
    Transform& root = Make("Root");
    Transform& body = Make("Body", &root);
    Transform& head = Make("Head", &body);
    Transform& arm = Make("Arm", &body);
    EXPECT_EQ(root.Find("Body/Head"), &head);
    EXPECT_EQ(root.Find("Body/Arm"), &arm);
    EXPECT_EQ(root.Find("Body"), &body);
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_EQ(root.Find("Head"), nullptr) << "a path starts at the direct children";
    EXPECT_EQ(root.Find("Body/Leg"), nullptr);
    EXPECT_EQ(body.Find("Arm"), &arm);

    EXPECT_EQ(root.childCount(), 1);
    EXPECT_EQ(body.GetChild(1), &arm);
    EXPECT_EQ(body.GetChild(2), nullptr);
    EXPECT_EQ(arm.GetSiblingIndex(), 1);
    EXPECT_EQ(head.root(), &root);
    EXPECT_TRUE(head.IsChildOf(root));
    EXPECT_TRUE(head.IsChildOf(head));
    EXPECT_FALSE(root.IsChildOf(head));
    EXPECT_EQ(head.gameObject().Path(), "Root/Body/Head");

    // A path may begin with a slash or without, and a bare name is matched at any depth, unlike
    // Transform::Find above.
    EXPECT_EQ(GameObject::Find("/Root/Body/Head"), &head.gameObject());
    EXPECT_EQ(GameObject::Find("Root/Body/Head"), &head.gameObject());
    EXPECT_EQ(GameObject::Find("Arm"), &arm.gameObject());
    // Switching off Body also hides Arm, which was never switched off itself: the search goes by
    // whether the object is active in the whole hierarchy.
    body.gameObject().SetActive(false);
    EXPECT_EQ(GameObject::Find("Arm"), nullptr) << "only active objects are found";
    EXPECT_EQ(GameObject::Find("/Root/Body/Head"), nullptr);
    EXPECT_EQ(root.Find("Body/Head"), &head) << "a transform finds its children, active or not";
}
} // namespace
