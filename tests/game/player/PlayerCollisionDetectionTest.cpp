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

} // namespace
