// Generational handles: a Ref tests false once its target is gone, and never comes back.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/Scene.h"

namespace {
// Checks that a Ref follows its target's life and not the address it was made from. The tests take
// Refs to objects and components, destroy the targets, and run one Step, since a target stays
// valid until the end of that frame. A handle pairs a slot with a generation, which is how an old
// Ref stays false after its slot is used again.
class RefTarget : public Behaviour {
public:
    int value = 7;
    GS_FIELDS(RefTarget, value)
};
// A second, unrelated type, needed for a cast that must fail and for a neighbour that must
// survive.
class RefOtherTarget : public Behaviour {
public:
    GS_FIELDS(RefOtherTarget)
};

class RefTest : public ::testing::Test {
protected:
    static EngineSettings Headless() {
        EngineSettings s;
        s.services = {"none"};
        return s;
    }
    Engine engine{Headless()};
};

TEST_F(RefTest, EmptyRefsAreFalse) {
    Ref<GameObject> none;
    Ref<RefTarget> null(nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_FALSE(none.handle());
    EXPECT_EQ(Object::Resolve(Handle{}), nullptr);
    // Resolve has to turn down a slot number beyond those in use instead of reading there.
    EXPECT_EQ(Object::Resolve(Handle{0xFFFFFF, 1}), nullptr) << "a slot never handed out";
}

TEST_F(RefTest, ValidUntilTheEndOfTheFrameOfItsDestruction) {
    auto* go = GameObject::Create("Target");
    auto* target = go->AddComponent<RefTarget>();
    Ref<GameObject> object(go);
    Ref<RefTarget> component(target);
    Ref<Transform> transform(go->transform());
    // A Ref to a base type made from a derived one follows the same target, so it has to go false
    // together with it.
    Ref<Behaviour> asBase(component);
    EXPECT_EQ(component->value, 7);
    EXPECT_EQ(asBase.Get(), target);
    EXPECT_TRUE(component == target);

    Destroy(go);
    EXPECT_TRUE(object);
    EXPECT_TRUE(component);
    EXPECT_EQ(component->value, 7);
    engine.Step(0.02f);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(asBase);
}

TEST_F(RefTest, ReusedSlotDoesNotReviveAnOldRef) {
    auto* first = GameObject::Create("First");
    Ref<GameObject> old(first);
    // Copied now because first no longer points to a live object after the Step.
    Handle oldHandle = first->GetHandle();
    Destroy(first);
    engine.Step(0.02f);
    auto* second = GameObject::Create("Second");
    // The freed slot is handed out again with a new generation.
    EXPECT_EQ(second->GetHandle().slot, oldHandle.slot);
    // The slot alone would make the old handle match Second; the changed generation tells them
    // apart.
    EXPECT_NE(second->GetHandle().generation, oldHandle.generation);
    EXPECT_FALSE(old);
    EXPECT_EQ(Object::Resolve(oldHandle), nullptr);
    EXPECT_EQ(Ref<GameObject>(second)->name, "Second");
}

TEST_F(RefTest, DestroyedComponentOnlyClearsItsOwnRefs) {
    auto* go = GameObject::Create("Holder");
    Ref<RefTarget> gone(go->AddComponent<RefTarget>());
    Ref<RefOtherTarget> stays(go->AddComponent<RefOtherTarget>());
    Destroy(gone.Get());
    engine.Step(0.02f);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(stays);
    EXPECT_EQ(&stays->gameObject(), go);
}

TEST_F(RefTest, RefCastChecksTheType) {
    auto* go = GameObject::Create("O");
    Ref<Behaviour> base(go->AddComponent<RefTarget>());
    EXPECT_TRUE(RefCast<RefTarget>(base));
    // A failed cast gives an empty Ref, although base itself is still valid.
    EXPECT_FALSE(RefCast<RefOtherTarget>(base));
}

TEST_F(RefTest, ChildrenDestroyedWithTheirParentClearTheirRefs) {
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", &parent->transform());
    // Two levels down, so destruction has to reach the whole subtree and not just direct children.
    Ref<RefTarget> deep(GameObject::Create("Grandchild", &child->transform())->AddComponent<RefTarget>());
    Destroy(parent);
    engine.Step(0.02f);
    EXPECT_FALSE(deep);
}
} // namespace
