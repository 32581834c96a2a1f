// Turning behaviour changes into animation triggers: once per change, the old trigger reset.
#include "game/enemies/EnemyAnimationControl.h"

#include "support/EngineFixture.h"

namespace {

using B = EnemyBehaviorList;

// No transitions test the triggers, so a trigger stays set where the test can see it.
const char* kController = R"({
  "parameters": [ { "name": "TIdle", "type": "Trigger" }, { "name": "TWalk", "type": "Trigger" },
                  { "name": "TWalk2", "type": "Trigger" }, { "name": "TAttack", "type": "Trigger" },
                  { "name": "TNone", "type": "Trigger" } ],
  "states": [ { "name": "Stand", "loop": true } ] })";

class EnemyAnimationControlTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"anim"});
        auto* go = GameObject::Create("Zombie");
        animator = go->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(kController, "anim/test.json", error);
        ASSERT_TRUE(animator->controller) << error;
        control = go->AddComponent<EnemyBehaviorControl>();
        control->behList = {{"", B::Idle, "TIdle"}, {"", B::Walk, "TWalk"}, {"", B::Walk, "TWalk2"},
                            {"", B::Attack1, "TAttack"}};
        anim = go->AddComponent<EnemyAnimationControl>();
    }
    bool Set(const char* trigger) const { return animator->GetBool(trigger); }
    Animator* animator = nullptr;
    EnemyBehaviorControl* control = nullptr;
    EnemyAnimationControl* anim = nullptr;
};

TEST_F(EnemyAnimationControlTest, FindTriggerAnimationTakesTheFirstMatchingRowOrNothing) {
    Steps(1);
    EXPECT_EQ(anim->FindTriggerAnimation(B::Idle), "TIdle");
    EXPECT_EQ(anim->FindTriggerAnimation(B::Walk), "TWalk") << "the first of two Walk rows";
    EXPECT_EQ(anim->FindTriggerAnimation(B::Dead), "");
    EXPECT_EQ(anim->FindTriggerAnimation(B::None), "");
}

TEST_F(EnemyAnimationControlTest, TheFirstStepSetsTheIdleTriggerAndTheSameBehaviourFiresOnce) {
    EXPECT_EQ(anim->currentBehavior, B::None);
    Steps(1);
    EXPECT_EQ(anim->currentBehavior, B::Idle);
    EXPECT_EQ(anim->nextBehavior, B::Idle);
    EXPECT_TRUE(Set("TIdle"));
    // Nobody consumes it here; clear it by hand and hold the behaviour for many steps.
    animator->ResetTrigger("TIdle");
    Steps(20);
    EXPECT_FALSE(Set("TIdle")) << "no second trigger while the behaviour stays the same";
}

TEST_F(EnemyAnimationControlTest, AChangeResetsTheOldTriggerBeforeSettingTheNewOne) {
    Steps(1);
    ASSERT_TRUE(Set("TIdle"));
    control->CurrentBehavior = B::Walk;
    Steps(1);
    EXPECT_FALSE(Set("TIdle"));
    EXPECT_TRUE(Set("TWalk"));
    EXPECT_FALSE(Set("TWalk2")) << "the first Walk row's trigger only";
    EXPECT_EQ(anim->currentBehavior, B::Walk);
}

TEST_F(EnemyAnimationControlTest, OnlyTheLastValueWrittenInAStepFires) {
    Steps(1);
    // The decision writes a movement behaviour and then overwrites it with an attack.
    control->CurrentBehavior = B::Walk;
    control->CurrentBehavior = B::Attack1;
    Steps(1);
    EXPECT_FALSE(Set("TWalk"));
    EXPECT_TRUE(Set("TAttack"));
}

TEST_F(EnemyAnimationControlTest, ABehaviourWithoutARowAdvancesSilentlyAndIsNotRetried) {
    Steps(1);
    LogCapture log;
    control->CurrentBehavior = B::Shout;
    Steps(1);
    EXPECT_EQ(anim->currentBehavior, B::Shout);
    EXPECT_FALSE(Set("TIdle")) << "the trigger that was left is still reset";
    EXPECT_TRUE(log.Lines().empty()) << "the empty trigger name is no fault";
    // Back to a listed behaviour: the empty name is reset, the new trigger set.
    control->CurrentBehavior = B::Idle;
    Steps(1);
    EXPECT_TRUE(Set("TIdle"));
}

TEST_F(EnemyAnimationControlTest, ANoneRowsTriggerIsResetOnTheFirstStep) {
    control->behList.push_back({"", B::None, "TNone"});
    animator->SetTrigger("TNone");
    Steps(1);
    EXPECT_FALSE(Set("TNone"));
    EXPECT_TRUE(Set("TIdle"));
}

} // namespace
