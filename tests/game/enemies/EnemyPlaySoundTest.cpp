// Sounds at points of animation states: the window after the point, looping and single plays,
// and states a cross-fade leads to.
#include "game/enemies/EnemyPlaySound.h"

#include "support/EngineFixture.h"

namespace {

// Walk loops, Attack plays once; Far (100 s long, so its time hardly moves) is reached by a long
// cross-fade that starts it at 0.3 ("Go") or at 1.3 ("Go2").
const char* kController = R"({
  "parameters": [ { "name": "Go", "type": "Trigger" }, { "name": "Go2", "type": "Trigger" } ],
  "states": [
    { "name": "Walk", "loop": true, "clip": { "length": 1 },
      "transitions": [ { "to": "Far", "conditions": [ { "param": "Go" } ], "duration": 50, "offset": 0.3 },
                       { "to": "Far", "conditions": [ { "param": "Go2" } ], "duration": 50, "offset": 1.3 } ] },
    { "name": "Attack", "clip": { "length": 1 } },
    { "name": "Far", "clip": { "length": 100 } } ] })";

class EnemyPlaySoundTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"anim", "audio"});
        auto* go = GameObject::Create("Zombie");
        animator = go->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(kController, "anim/test.json", error);
        ASSERT_TRUE(animator->controller) << error;
        step = go->AddComponent<AudioSource>();
        growl = go->AddComponent<AudioSource>();
        for (auto* s : {step, growl}) {
            s->clip = AudioClip::LoadAsset("sounds/Reward.json", error);
            ASSERT_TRUE(s->clip) << error;
        }
        sounds = go->AddComponent<EnemyPlaySound>();
        sounds->animList = {{"Walk", 0.5f, step}, {"Attack", 0.2f, growl}, {"Far", 0.25f, growl}};
        Steps(1);
        animator->speed = 0;   // time stands still: each case puts the state where it wants it
    }
    // Whether the step started (or restarted) the sound.
    bool StartsIn(AudioSource* s) {
        s->Stop();
        Steps(1);
        return s->isPlaying();
    }
    Animator* animator = nullptr;
    AudioSource *step = nullptr, *growl = nullptr;
    EnemyPlaySound* sounds = nullptr;
};

TEST_F(EnemyPlaySoundTest, ANewComponentHasOneEmptyRow) {
    EnemyPlaySound fresh;
    ASSERT_EQ(fresh.animList.size(), 1u);
    EXPECT_EQ(fresh.animList[0].animationName, "");
    EXPECT_FALSE(fresh.animList[0].audioForAnimation);
}

TEST_F(EnemyPlaySoundTest, TheSoundStartsInAWindowOfATenthAfterItsPoint) {
    struct Case {
        const char* state;
        float time;
        bool step, growl;
    };
    for (Case c : {
             Case{"Walk", 0.45f, false, false},   // before the point
             Case{"Walk", 0.5f, true, false},     // at it
             Case{"Walk", 0.58f, true, false},    // inside the window
             Case{"Walk", 0.65f, false, false},   // past it
             Case{"Walk", 1.55f, true, false},    // a looping state: every play
             Case{"Walk", 3.52f, true, false},
             Case{"Attack", 0.25f, false, true},  // a single play: its first play only
             Case{"Attack", 1.25f, false, false},
             Case{"Attack", 0.1f, false, false},
         }) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
        animator->Play(c.state, 0, c.time);
        growl->Stop();
        EXPECT_EQ(StartsIn(step), c.step);
        EXPECT_EQ(growl->isPlaying(), c.growl);
    }
}

TEST_F(EnemyPlaySoundTest, AStateACrossFadeLeadsToStartsItsSoundWithoutThePlayCountTest) {
    struct Case {
        const char* trigger;
        bool growl;
    };
    // Far is a single-play state; reached at 1.3 its row (0.25 + 1 = 1.25) still fires, as the
    // state a fade leads to is not asked about its plays.
    for (Case c : {Case{"Go", true}, Case{"Go2", true}}) {
        SCOPED_TRACE(c.trigger);
        animator->speed = 1;
        animator->Play("Walk", 0, 0.9f);
        animator->SetTrigger(c.trigger);
        Steps(1);
        ASSERT_TRUE(animator->IsInTransition(0));
        animator->speed = 0;
        EXPECT_EQ(StartsIn(growl), c.growl);
    }
    // Past the window of the fade's target nothing starts.
    animator->Play("Walk", 0, 0.0f);
    animator->speed = 1;
    animator->SetTrigger("Go");
    Steps(1);
    animator->speed = 0;
    sounds->animList[2].percentStart = 0.1f;
    EXPECT_FALSE(StartsIn(growl));
}

TEST_F(EnemyPlaySoundTest, ARowWithoutASoundIsSkipped) {
    sounds->animList = {{"Walk", 0.5f, nullptr}, {"Walk", 0.5f, step}};
    animator->Play("Walk", 0, 0.52f);
    EXPECT_TRUE(StartsIn(step));
}

} // namespace
