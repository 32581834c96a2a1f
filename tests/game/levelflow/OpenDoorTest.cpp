// The door in front of which the player stands opens, and closes when the player leaves.
#include "game/levelflow/OpenDoor.h"

#include "support/EngineFixture.h"

namespace {

// Moves tagged kinematic bodies in and out of a trigger box holding an Animator and OpenDoor, and
// reads the Open and Close triggers to see whether the door reacted. The controller has a single
// state and no transitions, so nothing consumes a trigger once it is set and it can still be read
// frames later.
const char* kDoor = R"({ "parameters": [ { "name": "Open", "type": "Trigger" }, { "name": "Close", "type": "Trigger" } ],
  "states": [ { "name": "Shut" } ] })";

class OpenDoorTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics", "anim"});
        auto* door = GameObject::Create("Door");
        // Kept inactive until the end of the setup, so OpenDoor starts with its animator and
        // trigger zone in place.
        door->SetActive(false);
        auto* zone = door->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        zone->size = {3, 3, 3};
        animator = door->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(kDoor, "anim/test_door.json", error);
        door->AddComponent<OpenDoor>()->animDoor = animator;
        door->SetActive(true);
    }
    GameObject* Walker(const char* tag) {
        auto* go = GameObject::Create(tag);
        go->SetActive(false);
        go->tag = tag;
        // The box reaches only 1.5 from its centre, so a walker starts well outside and enters
        // when Move brings it in.
        go->transform().SetPosition({10, 0, 0});
        go->AddComponent<SphereCollider>();
        go->AddComponent<Rigidbody>()->isKinematic = true;
        go->SetActive(true);
        return go;
    }
    void Move(GameObject* go, Vector3 to) {
        go->transform().SetPosition(to);
        Steps(2);
    }
    Animator* animator = nullptr;
};

TEST_F(OpenDoorTest, ThePlayerOpensAndClosesItAndOthersDoNot) {
    GameObject* zombie = Walker("Enemy");
    Move(zombie, {0, 0, 0});
    EXPECT_FALSE(animator->GetBool("Open"));
    Move(zombie, {10, 0, 0});
    EXPECT_FALSE(animator->GetBool("Close"));

    GameObject* player = Walker("Player");
    Move(player, {0, 0, 0});
    EXPECT_TRUE(animator->GetBool("Open"));
    EXPECT_FALSE(animator->GetBool("Close"));
    Move(player, {10, 0, 0});
    EXPECT_TRUE(animator->GetBool("Close"));
}

} // namespace
