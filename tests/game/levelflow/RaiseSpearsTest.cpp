// The spike trap: set off once by the player, the spikes rise to their height and the parasite
// is released.
#include "game/levelflow/RaiseSpears.h"

#include "support/EngineFixture.h"

namespace {

// Assembles a trap by hand from a trigger box, spikes and a hidden parasite, places kinematic
// walkers tagged Enemy or Player on it, and counts frames against the speed of the rise. The trap
// object stays inactive until its fields are set, so RaiseSpears starts with its references in
// place. The run goes one way: once raiseSpears is set it stays set.
class RaiseSpearsTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics"});
        auto* trapObject = GameObject::Create("Trap");
        trapObject->SetActive(false);
        auto* zone = trapObject->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        zone->size = {2, 1, 2};
        spikes = GameObject::Create("Spikes", &trapObject->transform());
        auto* creature = GameObject::Create("Parazite", &trapObject->transform());
        creature->SetActive(false);
        parazite = creature->AddComponent<ShowParazite>();
        parazite->objParazite = &creature->transform();
        // End hangs below the trap and not below the creature, so it stays at height 2 while the
        // creature climbs towards it from -1.
        auto* end = GameObject::Create("End", &trapObject->transform());
        end->transform().SetPosition({0, 2, 0});
        parazite->EndPosition = &end->transform();
        creature->transform().SetPosition({0, -1, 0});
        trap = trapObject->AddComponent<RaiseSpears>();
        trap->positionY = 1;
        trap->objSpears = &spikes->transform();
        trap->parazite = parazite;
        trapObject->SetActive(true);
    }
    GameObject* Walker(const char* tag, Vector3 at) {
        auto* go = GameObject::Create(tag);
        go->SetActive(false);
        go->tag = tag;
        go->transform().SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = 0.3f;
        go->AddComponent<Rigidbody>()->isKinematic = true;
        go->SetActive(true);
        return go;
    }
    GameObject* spikes = nullptr;
    ShowParazite* parazite = nullptr;
    RaiseSpears* trap = nullptr;
};

TEST_F(RaiseSpearsTest, ANewTrapRisesAtATenthOfAMetrePerSecond) {
    // Created without a game object, just to read the default field values; it never runs a frame.
    RaiseSpears fresh;
    EXPECT_FALSE(fresh.raiseSpears);
    EXPECT_FLOAT_EQ(fresh.step, 0.1f);
}

TEST_F(RaiseSpearsTest, ThePlayerSetsItOffTheSpikesRiseForAboutTenSecondsAndTheParasiteComesOut) {
    Walker("Enemy", {0, 0, 0});
    Steps(20);
    EXPECT_FALSE(trap->raiseSpears) << "only the player sets it off";
    EXPECT_FALSE(parazite->gameObject().activeSelf());

    GameObject* player = Walker("Player", {0, 0, 0});
    Steps(1);
    EXPECT_TRUE(trap->raiseSpears);
    EXPECT_TRUE(parazite->show);
    EXPECT_TRUE(parazite->gameObject().activeSelf());
    // A frame is 0.02 s, so at 0.1 per second the spikes gain 0.002 a frame: 480 frames give about
    // 0.96, just short of the height of 1. The 30 frames after that would carry them to about 1.02
    // if they did not stop.
    Steps(480);   // 9.6 s more
    EXPECT_LT(spikes->transform().position().y, 1.0f);
    EXPECT_GT(spikes->transform().position().y, 0.95f);
    Steps(30);
    float top = spikes->transform().position().y;
    EXPECT_GE(top, 1.0f);
    EXPECT_LT(top, 1.0f + 0.1f * 0.02f + 1e-4f) << "less than one step past the height";
    EXPECT_GT(parazite->transform().position().y, 1.9f) << "the parasite rose meanwhile";
    // Stepping on it again changes nothing; the trap never resets.
    player->transform().SetPosition({10, 0, 0});
    Steps(2);
    player->transform().SetPosition({0, 0, 0});
    // Were the spikes still able to rise, these 50 frames would add 0.1.
    Steps(50);
    EXPECT_FLOAT_EQ(spikes->transform().position().y, top);
    EXPECT_TRUE(trap->raiseSpears);
}

} // namespace
