// A building block bumping into the player shoves the loose bodies around the player; any other
// collision pushes nothing.
#include "game/player/BodyFixture.h"

namespace {

class PlayerCollisionDetectionTest : public BodyFixture {
protected:
    // A floating block (no gravity, so a push shows as a drift rather than dying in friction).
    Rigidbody* Block(const char* name, const Vector3& at, const char* tag) {
        GameObject* go = Box(name, at, {0.2f, 0.2f, 0.2f});
        go->tag = tag;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        return rb;
    }
};

TEST_F(PlayerCollisionDetectionTest, OnlyABuildingBlockSetsOffThePush) {
    for (const char* tag : {"BuildingBlock", "Untagged"}) {
        SCOPED_TRACE(tag);
        // Within a metre of the player's feet but not touching the capsule, and one well outside.
        Rigidbody* near = Block("Near", {-0.6f, 0.5f, 0}, "BuildingBlock");
        Rigidbody* far = Block("Far", {-1.6f, 0.5f, 0}, "BuildingBlock");
        Rigidbody* incoming = Block("Incoming", {2, 0.9f, 0}, tag);
        Frames(1);
        incoming->SetVelocity({-4, 0, 0});
        Vector3 nearAt = near->transform().position(), farAt = far->transform().position();
        Seconds(1);
        Vector3 nearMoved = near->transform().position() - nearAt;
        if (std::string(tag) == "BuildingBlock") {
            EXPECT_GT(glm::length(nearMoved), 0.005f);
            EXPECT_GT(nearMoved.y, 0) << "the upward modifier lifts it";
            EXPECT_LT(nearMoved.x, 0) << "away from the player";
        } else {
            EXPECT_LT(glm::length(nearMoved), 1e-5f);
        }
        EXPECT_LT(glm::length(far->transform().position() - farAt), 1e-5f);
        for (Rigidbody* rb : {near, far, incoming}) Destroy(&rb->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerCollisionDetectionTest, ABlockOfTwoCollidersIsPushedOnceLikeAnyOther) {
    // The same distance from the player: one block of one collider, one of two.
    Rigidbody* single = Block("Single", {-0.6f, 0.5f, 0}, "BuildingBlock");
    Rigidbody* twin = Block("Twin", {0, 0.5f, -0.6f}, "BuildingBlock");
    auto* part = GameObject::Create("Part", &twin->transform());
    part->SetActive(false);
    part->transform().SetLocalPosition({0, 0, -0.15f});
    part->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
    part->SetActive(true);
    Rigidbody* incoming = Block("Incoming", {2, 0.9f, 0}, "BuildingBlock");
    Frames(1);
    int twinColliders = 0;
    for (Collider* c : Physics::OverlapSphere(player->transform().position(), PlayerCollisionDetection::GatherRadius))
        twinColliders += c->attachedRigidbody() == twin;
    ASSERT_EQ(twinColliders, 2) << "both of the twin's colliders are in reach";
    incoming->SetVelocity({-4, 0, 0});
    Vector3 singleAt = single->transform().position(), twinAt = twin->transform().position();
    Seconds(1);
    float singleMoved = glm::length(single->transform().position() - singleAt);
    float twinMoved = glm::length(twin->transform().position() - twinAt);
    ASSERT_GT(singleMoved, 0.005f);
    EXPECT_NEAR(twinMoved, singleMoved, 0.1f * singleMoved) << "one push per body, not per collider";
}

} // namespace
