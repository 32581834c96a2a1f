// Clips moving children: interpolation, wrapping and holding, cross-fade blends, the rest pose, and
// binding paths to children that come and go.
#include "engine/anim/AnimFixture.h"

namespace {

// Every test here steps by this amount, so n frames stand for n * 0.02 s of clip time in the
// expected values.
constexpr float kDt = 0.02f;

// "Arm/Hand" moves 2 m along +X and turns 90° about +Y over one second.
std::string MoveClip(bool loop) {
    // Only the loop flag differs between the cases, so it is spliced into otherwise fixed JSON.
    // Position and turn share the same two key times, which ties them together: x metres along
    // means x * 45 degrees turned.
    return std::string(R"({ "states": [ { "name": "Move", "loop": )") + (loop ? "true" : "false") + R"(,
      "clip": { "length": 1, "curves": [ { "path": "Arm/Hand",
        "position": [[0, [0, 0, 0]], [1, [2, 0, 0]]], "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]] } ] } } ] })";
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
    // Rounding can push the product of two equal unit quaternions just over 1, where acos gives
    // NaN, hence the cap. The arc cosine is half the angle between the turns.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

class AnimatorPose : public AnimFixture {
protected:
    // Hands/Arm/Hand and Hands/Arm/Other, each with its own authored pose.
    Animator* MakeRig(const std::string& json) {
        // The animator exists before its children do, so the tests also rely on paths being looked
        // up later than the moment the controller is set.
        auto* a = MakeAnimator(json);
        arm = GameObject::Create("Arm", &a->transform());
        hand = GameObject::Create("Hand", &arm->transform());
        other = GameObject::Create("Other", &arm->transform());
        // The authored values are chosen to differ from the clips' values and from the defaults,
        // so a channel that was overwritten, reset or left alone can be told apart. (0, 1, 0) is
        // the hand's rest position.
        hand->transform().SetLocalPosition({0, 1, 0});
        hand->transform().SetLocalScale({3, 3, 3});
        other->transform().SetLocalPosition({5, 5, 5});
        return a;
    }
    Vector3 HandPos() const { return hand->transform().localPosition(); }
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* other = nullptr;
};

} // namespace

TEST_F(AnimatorPose, AClipMovesAndTurnsAChildByInterpolatingItsKeys) {
    struct Case {
        bool loop;
        int frames;
        float expectedX;   // along the clip's 0..2 m
    };
    // A looping clip wraps; a finished one holds its last key.
    for (Case c : {Case{false, 13, 0.52f}, Case{false, 25, 1.0f}, Case{false, 40, 1.6f}, Case{false, 75, 2.0f},
                   Case{true, 75, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.frames);
        auto* a = MakeRig(MoveClip(c.loop));
        Steps(c.frames, kDt);
        // 13 frames are 0.26 s of a 2 m move in 1 s, giving 0.52. After 75 frames, 1.5 s, the
        // looping clip is at 0.5 s of its second round and gives 1.0, while the other one stays at
        // 2.0.
        EXPECT_NEAR(HandPos().x, c.expectedX, 1e-4);
        // The hand was authored at y = 1. A position curve replaces all three components and is
        // not added to the authored pose, so y becomes the key's 0.
        EXPECT_NEAR(HandPos().y, 0.0f, 1e-6);
        EXPECT_LT(AngleBetween(hand->transform().localRotation(), Math::Euler(0, c.expectedX * 45, 0)), 0.01f);
        // Channels no clip writes, and children no clip names, keep their own values.
        EXPECT_EQ(hand->transform().localScale(), Vector3(3, 3, 3));
        EXPECT_EQ(other->transform().localPosition(), Vector3(5, 5, 5));
        EXPECT_EQ(arm->transform().localPosition(), Vector3(0, 0, 0));
        Destroy(&a->gameObject());
        Steps(1, kDt);
    }
}

TEST_F(AnimatorPose, RotationKeysMayBeQuaternionsAndScalesAreKeyedToo) {
    // Quaternion keys are written w first: [1, 0, 0, 0] is no turn, and the second key is 90°
    // about X. The scale keys stop at half the clip length, so one curve ends while the other
    // still runs.
    auto* a = MakeRig(R"({ "states": [ { "name": "Grow", "clip": { "length": 1, "curves": [ { "path": "Arm",
        "quaternion": [[0, [1, 0, 0, 0]], [1, [0.7071068, 0.7071068, 0, 0]]],
        "scale": [[0, [1, 1, 1]], [0.5, [2, 2, 2]]] } ] } } ] })");
    Steps(10, kDt);   // 0.2 s
    EXPECT_LT(AngleBetween(arm->transform().localRotation(), Math::Euler(18, 0, 0)), 0.01f);
    // Scale runs from 1 to 2 in 0.5 s, so 0.2 s is 0.4 of the way. The rotation has its own key
    // times and is only 0.2 of the way, 18 of 90 degrees.
    EXPECT_NEAR(arm->transform().localScale().x, 1.4f, 1e-4);
    Steps(20, kDt);   // 0.6 s: scale keys ended at 0.5 s
    EXPECT_NEAR(arm->transform().localScale().y, 2.0f, 1e-6);
    EXPECT_LT(AngleBetween(arm->transform().localRotation(), Math::Euler(54, 0, 0)), 0.01f);
    (void)a;
}

TEST_F(AnimatorPose, ACrossFadeBlendsTheTwoPosesByTheTimeSpentInIt) {
    // Each clip has a single key and so holds one pose. Any value in between must then come from
    // the fade and cannot be clip motion.
    auto* a = MakeRig(R"({ "parameters": [ { "name": "Go", "type": "Trigger" } ],
      "states": [
        { "name": "Low", "loop": true, "clip": { "length": 1, "curves": [ { "path": "Arm/Hand",
            "position": [[0, [0, 0, 0]]], "rotation": [[0, [0, 0, 0]]] } ] },
          "transitions": [ { "to": "High", "conditions": [ { "param": "Go" } ], "duration": 0.2 } ] },
        { "name": "High", "loop": true, "clip": { "length": 1, "curves": [ { "path": "Arm/Hand",
            "position": [[0, [0, 4, 0]]], "rotation": [[0, [0, 90, 0]]] } ] } } ] })");
    Steps(2, kDt);
    EXPECT_NEAR(HandPos().y, 0.0f, 1e-6);
    a->SetTrigger("Go");
    Steps(1, kDt);   // the fade starts: still all Low
    EXPECT_NEAR(HandPos().y, 0.0f, 1e-6);
    Steps(5, kDt);   // 0.1 s of 0.2 s
    // Half of the fade has passed, so the weights are equal: y lies midway between 0 and 4, and
    // the turn midway between 0 and 90 degrees.
    EXPECT_NEAR(HandPos().y, 2.0f, 1e-4);
    EXPECT_LT(AngleBetween(hand->transform().localRotation(), Math::Euler(0, 45, 0)), 0.01f);
    Steps(5, kDt);
    // Ten frames after its start the fade has used up its 0.2 s, and High alone sets the pose.
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_NEAR(HandPos().y, 4.0f, 1e-5);
}

TEST_F(AnimatorPose, AStateThatDoesNotAnimateAChildPutsItBackInItsRestPose) {
    // "Still" has no clip at all, and neither transition has a duration, so each switch shows its
    // full effect within the frame that makes it.
    auto* a = MakeRig(R"({ "parameters": [ { "name": "Rest", "type": "Bool" } ],
      "states": [
        { "name": "Raise", "loop": true, "clip": { "length": 1, "curves": [ { "path": "Arm/Hand", "position": [[0, [0, 9, 0]]] } ] },
          "transitions": [ { "to": "Still", "conditions": [ { "param": "Rest" } ] } ] },
        { "name": "Still", "transitions": [ { "to": "Raise", "conditions": [ { "param": "Rest", "mode": "IfNot" } ] } ] } ] })");
    Steps(1, kDt);
    EXPECT_NEAR(HandPos().y, 9.0f, 1e-6);
    a->SetBool("Rest", true);
    Steps(1, kDt);
    // An exact comparison works because the rest pose is a stored value that is put back, not
    // something calculated. Without it the hand would stay at 9, where Raise left it.
    EXPECT_EQ(HandPos(), Vector3(0, 1, 0));   // as authored, before any animation
    a->SetBool("Rest", false);
    Steps(1, kDt);
    EXPECT_NEAR(HandPos().y, 9.0f, 1e-6);
}

TEST_F(AnimatorPose, ChildrenAreFoundWhenTheyAppearAndAgainWhenReplaced) {
    auto* a = MakeAnimator(R"({ "states": [ { "name": "Sway", "loop": true, "clip": { "length": 1, "curves": [
        { "path": "Gun", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]] } ] } } ] })");
    LogCapture log;
    Steps(3, kDt);
    // Three frames pass without the child but only one warning is logged, so a missing attachment
    // does not fill the log.
    EXPECT_EQ(log.Count("animates \"Gun\", which is not a child of this object"), 1);

    auto* gun = GameObject::Create("Gun", &a->transform());   // an attachment added later
    Steps(1, kDt);
    // Time went on while the child was missing: this is the fourth frame, 0.08 s into the clip, so
    // the new gun joins the motion midway instead of starting it over.
    EXPECT_NEAR(gun->transform().localPosition().x, 0.08f, 1e-4);

    Destroy(gun);
    // This fifth frame runs without any gun. It must neither touch the destroyed one nor warn
    // again, as the count below confirms.
    Steps(1, kDt);
    auto* replacement = GameObject::Create("Gun", &a->transform());
    Steps(1, kDt);
    // Frame six, 0.12 s: the path was looked up again by name, and the new object got the pose
    // although the earlier one had already been bound.
    EXPECT_NEAR(replacement->transform().localPosition().x, 0.12f, 1e-4);
    EXPECT_EQ(log.Count("not a child"), 1);

    // Rebind: the old child goes back to its rest pose and the path is looked up again.
    auto* moved = GameObject::Create("Holder", &a->transform());
    replacement->transform().SetParent(&moved->transform(), false);
    a->Rebind();
    // Checked before any step, so Rebind itself must put the rest pose back. That pose is the
    // position the replacement had before its first animated frame, not the 0.12 it was moved to.
    EXPECT_EQ(replacement->transform().localPosition(), Vector3(0, 0, 0));
    Steps(1, kDt);
    EXPECT_EQ(replacement->transform().localPosition(), Vector3(0, 0, 0));   // no longer "Gun" under the animator
}

TEST_F(AnimatorPose, APathOfEmptyTextAnimatesTheAnimatorsOwnObject) {
    auto* a = MakeAnimator(R"({ "states": [ { "name": "Open", "clip": { "length": 0.5, "curves": [
        { "path": "", "rotation": [[0, [0, 0, 0]], [0.5, [0, -90, 0]]] } ] } } ] })");
    // 25 frames are 0.5 s, exactly the time of the last key, so the full -90° is expected.
    Steps(25, kDt);
    EXPECT_LT(AngleBetween(a->transform().localRotation(), Math::Euler(0, -90, 0)), 0.01f);
}
