// Class-level events: listeners in joining order, leaving in OnDisable, changes while raising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace {
// Checks who hears an event and in what order. Listener components join the static event in
// OnEnable and leave in OnDisable, so the tests change the audience by enabling, deactivating or
// destroying them, then raise the event and compare this shared record of label and argument. Both
// the record and the event outlive a single test's engine, so the fixture has to reset them.
std::vector<std::string> gHeard;

class EventListener : public Behaviour {
public:
    static Event<int> Shot;
    std::string label = "?";
    // Runs after the line is recorded, which lets a test change the audience in the middle of a
    // raise.
    std::function<void(EventListener&)> onHeard;
    EventListener() = default;
    explicit EventListener(std::string l) : label(std::move(l)) {}
    void OnEnable() override { Shot.AddListener(this, &EventListener::Heard); }
    void OnDisable() override { Shot.RemoveListener(this, &EventListener::Heard); }
    void Heard(int n) {
        gHeard.push_back(label + ":" + std::to_string(n));
        if (onHeard) onHeard(*this);
    }
    void Other(int n) { gHeard.push_back(label + " other:" + std::to_string(n)); }
    GS_FIELDS(EventListener, label)
};
Event<int> EventListener::Shot;

class EventTest : public ::testing::Test {
protected:
    EventTest() { gHeard.clear(); }
    ~EventTest() override {
        // This body runs before the engine member is destroyed, so the static event lets go of the
        // listeners while their components still exist.
        EventListener::Shot.RemoveAllListeners();
        gHeard.clear();
    }
    static EngineSettings Headless() {
        EngineSettings s;
        s.services = {"none"};
        return s;
    }
    Engine engine{Headless()};
};

TEST_F(EventTest, ListenersAreCalledInJoiningOrder) {
    // B is made first on purpose: only its leaving and joining again can put A ahead of it.
    auto* b = GameObject::Create("B")->AddComponent<EventListener>("B");
    GameObject::Create("A")->AddComponent<EventListener>("A");
    b->SetEnabled(false);
    b->SetEnabled(true);   // leaves and joins again: now last
    EventListener::Shot.Invoke(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "B:1"}));
}

TEST_F(EventTest, DisabledAndDestroyedComponentsLeave) {
    auto* a = GameObject::Create("A")->AddComponent<EventListener>("A");
    auto* b = GameObject::Create("B")->AddComponent<EventListener>("B");
    EXPECT_EQ(EventListener::Shot.ListenerCount(), 2);
    a->gameObject().SetActive(false);
    EventListener::Shot.Invoke(1);
    // B stays joined until the Step carries out the destruction and its OnDisable runs, so the
    // second raise reaches nobody.
    Destroy(&b->gameObject());
    engine.Step(0.02f);
    EventListener::Shot.Invoke(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"B:1"}));
    EXPECT_EQ(EventListener::Shot.ListenerCount(), 0);
}

TEST_F(EventTest, RemovingOneMethodKeepsTheOwnersOtherMethods) {
    auto* a = GameObject::Create("A")->AddComponent<EventListener>("A");
    // Joins a second method for the same owner, beside Heard from OnEnable; removal has to match
    // owner and method together.
    EventListener::Shot.AddListener(a, &EventListener::Other);
    EventListener::Shot.RemoveListener(a, &EventListener::Heard);
    EventListener::Shot.Invoke(3);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A other:3"}));
}

TEST_F(EventTest, JoiningOrLeavingWhileRaisingCountsFromTheNextRaise) {
    auto* a = GameObject::Create("A")->AddComponent<EventListener>("A");
    auto* b = GameObject::Create("B")->AddComponent<EventListener>("B");
    EventListener* late = nullptr;
    // A raise works on the audience it started with: B is still called although it has just left,
    // and C, which has just joined, is not. The guard on late keeps the second raise from making
    // another C.
    a->onHeard = [&](EventListener&) {
        b->SetEnabled(false);                                              // leaves
        if (!late) late = GameObject::Create("C")->AddComponent<EventListener>("C");   // joins
    };
    EventListener::Shot.Invoke(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "B:1"}));
    gHeard.clear();
    EventListener::Shot.Invoke(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:2", "C:2"}));
}

TEST_F(EventTest, FreeListenersLeaveByToken) {
    Event<std::string, int> e;
    std::vector<std::string> got;
    // A lambda has no owner to be matched by, so the returned token is the way to remove it.
    int first = e.AddListener([&](std::string s, int n) { got.push_back("1" + s + std::to_string(n)); });
    int second = e.AddListener([&](std::string s, int n) { got.push_back("2" + s + std::to_string(n)); });
    EXPECT_NE(first, second);
    e.Invoke("x", 1);
    e.RemoveListener(first);
    e.RemoveListener(first);   // twice is harmless
    e.Invoke("y", 2);
    EXPECT_EQ(got, (std::vector<std::string>{"1x1", "2x1", "2y2"}));
    e.RemoveAllListeners();
    e.Invoke("z", 3);
    EXPECT_EQ(got.size(), 3u);
}
} // namespace
