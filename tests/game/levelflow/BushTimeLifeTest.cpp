// A temporary prop's lifetime, counted in fixed-step lengths per rendered frame.
#include "game/levelflow/BushTimeLife.h"

#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

class BushTimeLifeTest : public EngineFixture {};

TEST_F(BushTimeLifeTest, LivesForAsManyFramesAsItsLifetimeHoldsFixedSteps) {
    struct Case {
        float frameDt;
        float timeLife;
        int frames;   // the frame at whose end the bush is gone
    };
    // At 60 frames per second with a 0.02 s step a 10 s bush lasts 500 frames (about 8.3 s);
    // at 25 frames per second the same 500 frames take 20 s.
    for (Case c : {Case{1.0f / 60, 10, 500}, Case{0.04f, 10, 500}, Case{1.0f / 60, 1, 50}}) {
        SCOPED_TRACE(c.frameDt);
        StartEngine({"none"});
        auto* bush = GameObject::Create("Bush");
        Ref<GameObject> alive = bush;
        bush->AddComponent<BushTimeLife>()->timeLife = c.timeLife;
        Steps(c.frames - 1, c.frameDt);
        ASSERT_TRUE(alive) << "still there one frame before the end";
        EXPECT_NEAR(alive->GetComponent<BushTimeLife>()->timer, (c.frames - 1) * Time::fixedDeltaTime, 1e-3f);
        Steps(1, c.frameDt);
        EXPECT_FALSE(alive);
        engine.reset();
    }
}

} // namespace
