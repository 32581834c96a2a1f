// The behaviour holder: its start, and the pull-back from the animation controller.
#include "game/enemies/EnemyBehaviorControl.h"

#include <cmath>
#include <limits>

#include "support/EngineFixture.h"

namespace {

using B = EnemyBehaviorList;

// Attack is named by two rows (Attack1 first, then Attack2); Idle by one; Walk by none.
const char* kController = R"({
  "parameters": [ { "name": "Idle", "type": "Trigger" } ],
  "states": [ { "name": "Idle", "loop": true }, { "name": "Attack", "loop": true }, { "name": "Walk", "loop": true } ] })";

class EnemyBehaviorControlTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"anim"});
        auto* go = GameObject::Create("Zombie");
        animator = go->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(kController, "anim/test.json", error);
        ASSERT_TRUE(animator->controller) << error;
        animator->speed = 0;   // time stands still: each test puts the state where it wants it
        control = go->AddComponent<EnemyBehaviorControl>();
        control->behList = {{"Attack", B::Attack1, "Attack1"}, {"Attack", B::Attack2, "Attack2"}, {"Idle", B::Idle, "Idle"}};
        Steps(1);
    }
    Animator* animator = nullptr;
    EnemyBehaviorControl* control = nullptr;
};

TEST_F(EnemyBehaviorControlTest, ANewComponentHasOneEmptyRowAndStartsIdleWithItsObjectsAnimator) {
    EnemyBehaviorControl fresh;
    ASSERT_EQ(fresh.behList.size(), 1u);
    EXPECT_EQ(fresh.behList[0].Behavior, B::None);
    EXPECT_EQ(fresh.behList[0].animationName, "");
    EXPECT_EQ(fresh.CurrentBehavior, B::None);

    EXPECT_EQ(control->CurrentBehavior, B::Idle);
    EXPECT_EQ(control->animator.Get(), animator);
}

TEST_F(EnemyBehaviorControlTest, AListedStateInTheFirstTenthOfAPlayCyclePullsTheBehaviourBack) {
    struct Case {
        const char* name;
        const char* state;
        float time;
        B before;
        B after;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (Case c : {
             // The first row naming the state decides, inside the window only.
             Case{"first row wins in the window", "Attack", 0.05f, B::Attack2, B::Attack1},
             Case{"later in the play nothing changes", "Attack", 0.5f, B::Attack2, B::Attack2},
             Case{"window of the third play", "Attack", 2.05f, B::Walk, B::Attack1},
             Case{"window edge n + 0.1 holds", "Attack", 2.1f, B::Walk, B::Attack1},
             Case{"half-way through the third play", "Attack", 2.5f, B::Walk, B::Walk},
             Case{"already the row's behaviour", "Idle", 0.0f, B::Idle, B::Idle},
             Case{"another behaviour in the idle window", "Idle", 1.02f, B::Run, B::Idle},
             Case{"a state no row names", "Walk", 0.0f, B::Run, B::Run},
             Case{"an infinite time is never in the window", "Attack", inf, B::Walk, B::Walk},
             Case{"a reversed play before its start", "Attack", -0.05f, B::Walk, B::Walk},
         }) {
        SCOPED_TRACE(c.name);
        animator->Play(c.state, 0, c.time);
        control->CurrentBehavior = c.before;
        Steps(1);
        EXPECT_EQ(control->CurrentBehavior, c.after);
    }
}

TEST_F(EnemyBehaviorControlTest, ARowWithTheCurrentBehaviourEndsTheWalk) {
    // The behaviour is already Attack1, the first row naming the state: the walk stops there and
    // never reaches the Attack2 row, although that one differs and the state is in its window.
    animator->Play("Attack", 0, 0.02f);
    control->CurrentBehavior = B::Attack1;
    Steps(1);
    EXPECT_EQ(control->CurrentBehavior, B::Attack1);
}

TEST_F(EnemyBehaviorControlTest, WithoutAnAnimatorTheBehaviourIsLeftAlone) {
    auto* go = GameObject::Create("NoAnimator");
    auto* bare = go->AddComponent<EnemyBehaviorControl>();
    bare->behList = {{"Idle", B::Walk, "Walk"}};
    Steps(2);
    EXPECT_EQ(bare->CurrentBehavior, B::Idle);
    EXPECT_FALSE(bare->animator);
}

} // namespace
