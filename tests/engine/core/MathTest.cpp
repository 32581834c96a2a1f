// Euler angles, look rotations and the scalar helpers.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/Math.h"

namespace {
// Checks the rotation and scalar helpers against hand-worked values and against each other.
// Vectors are compared one component at a time within a tolerance, and rotations by how far apart
// they turn, because different angles or quaternions can describe the same rotation. Angles are in
// degrees throughout.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
// Zero for equal rotations. The dot product of unit quaternions is the cosine of half the angle
// between them, and abs is needed because q and -q are the same rotation. Two rotations 90 degrees
// apart give about 0.29.
float RotationGap(const Quaternion& a, const Quaternion& b) { return 1.0f - std::abs(glm::dot(a, b)); }

TEST(MathTest, EulerAppliesZThenXThenY) {
    Quaternion q = Math::Euler(30, 45, 60);
    // The rightmost factor acts on a vector first, so this product turns about Z, then X, then Y.
    Quaternion expected = Math::AngleAxis(45, {0, 1, 0}) * Math::AngleAxis(30, {1, 0, 0}) * Math::AngleAxis(60, {0, 0, 1});
    EXPECT_LT(RotationGap(q, expected), 1e-6f);
    ExpectNear(Math::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});   // pitch +X looks down
    ExpectNear(Math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});    // yaw +Y turns right
    ExpectNear(Math::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
}

TEST(MathTest, EulerAnglesRoundTrip) {
    struct Case {
        // At a pitch of 90, yaw and roll turn about the same axis and only their difference
        // counts: {90, 30, 20} reads back as yaw 30 - 20 = 10 with roll 0.
        Vector3 in, out;   // out: the angles read back, in [0, 360)
    };
    for (const Case& c : {
             Case{{0, 0, 0}, {0, 0, 0}},
             Case{{10, 20, 30}, {10, 20, 30}},
             Case{{-10, -20, -30}, {350, 340, 330}},
             Case{{89, 179, 1}, {89, 179, 1}},
             Case{{45, 270, 180}, {45, 270, 180}},
             Case{{360, 720, -360}, {0, 0, 0}},
             Case{{180, 0, 0}, {0, 180, 180}},      // the same rotation, written the usual way
             Case{{90, 30, 0}, {90, 30, 0}},        // straight down: all the turn goes in yaw
             Case{{90, 30, 20}, {90, 10, 0}},
             Case{{-90, 0, 0}, {270, 0, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vector3 back = Math::EulerAngles(Math::Euler(c.in));
        ExpectNear(back, c.out, 2e-3f);
        EXPECT_LT(RotationGap(Math::Euler(back), Math::Euler(c.in)), 1e-6f);
        for (float a : {back.x, back.y, back.z}) {
            // The upper bound is strict: adding 360 to a tiny negative angle such as -1e-6 rounds
            // to exactly 360 in float, which has to read as 0.
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
        }
    }
    // Every rotation comes back as itself, whatever the angles.
    for (float x = -180; x <= 180; x += 37)
        for (float y = -180; y <= 180; y += 41)
            for (float z = -180; z <= 180; z += 43) {
                // A pitch beyond 90 reads back as other angles, so only the rotations are
                // compared.
                Quaternion q = Math::Euler(x, y, z);
                EXPECT_LT(RotationGap(Math::Euler(Math::EulerAngles(q)), q), 1e-5f) << x << "," << y << "," << z;
            }
}

TEST(MathTest, LookRotationTurnsForwardOntoTheDirection) {
    for (Vector3 d : {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 2, 3), Vector3(0, 1, 0),
                      Vector3(0, -1, 0), Vector3(0, 3, 0.001f)}) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        Quaternion q = Math::LookRotation(d);
        ExpectNear(q * Vector3(0, 0, 1), glm::normalize(d));
        // No roll: right stays level; looking straight up or down it stays the world's right.
        Vector3 f = glm::normalize(d);
        Vector3 flat = glm::cross(Vector3(0, 1, 0), f);
        // The length of flat is the horizontal part of f. For (0, 3, 0.001) that is about 0.0003,
        // too short to give a direction, so the world's right is expected.
        Vector3 right = glm::length(flat) > 1e-3f ? glm::normalize(flat) : Vector3(1, 0, 0);
        ExpectNear(q * Vector3(1, 0, 0), right, 2e-3f);
    }
    ExpectNear(Math::LookRotation({0, 1, 0}) * Vector3(0, 1, 0), {0, 0, -1});   // looking up is pitching up
    ExpectNear(Math::LookRotation({0, -1, 0}) * Vector3(0, 1, 0), {0, 0, 1});
    ExpectNear(Math::LookRotation({0, 0, 1}, {1, 0, 0}) * Vector3(0, 1, 0), {1, 0, 0});   // a chosen up is kept
    // A zero direction cannot be normalized; the identity is expected.
    EXPECT_LT(RotationGap(Math::LookRotation({0, 0, 0}), Quaternion(1, 0, 0, 0)), 1e-6f);
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Math::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Math::Clamp01(-1), 0);
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, 0.25f), 2.5f);
    // The factor is clamped, so 7 ends at 4 and does not run past it.
    EXPECT_FLOAT_EQ(Math::Lerp(2, 4, 7), 4);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Math::Repeat(370, 360), 10);
    // Negative input wraps upwards, where a plain fmod would give -10.
    EXPECT_FLOAT_EQ(Math::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
    // The shortest way is ambiguous at a half turn; the positive one is expected.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Math::SmoothStep(0, 10, 2), 10);
    ExpectNear(Math::MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 10), 4), {0, 0, 4});
    ExpectNear(Math::MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 1), 4), {0, 0, 1});
    EXPECT_FLOAT_EQ(Math::Distance({1, 2, 3}, {1, 2, 7}), 4);
}
} // namespace
