/*
 * Runs a bare engine for 60 frames as a quick check that hooks, a waiting routine, a delayed call
 * and destruction work together on one component.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/Routine.h"

namespace {
struct Counter : Behaviour {
    int updates = 0, fixed = 0, starts = 0;
    int value = 3;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    Routine Count() {
        co_await Wait(1);
        value = 99;
    }
    void Bump() { ++value; }
    GS_METHODS(Counter, Bump)
    GS_FIELDS(Counter, value)
};
} // namespace

TEST(Smoke, LoopRunsHooksAndRoutines) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    auto* go = GameObject::Create("A");
    auto* c = go->AddComponent<Counter>();
    c->StartRoutine(c->Count());
    c->Invoke("Bump", 0.5f);
    // The 60 frames make 1.2 s: Bump raises value to 4 at 0.5 s, then Count sets it to 99 at 1 s.
    for (int i = 0; i < 60; ++i) engine.Step(0.02f);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 60);
    EXPECT_EQ(c->fixed, 60);
    EXPECT_EQ(c->value, 99);
    Ref<Counter> r(c);
    Destroy(go);
    engine.Step(0.02f);
    EXPECT_FALSE(r);
}
