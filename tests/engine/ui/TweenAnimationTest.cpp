// Tweens of the HUD: a hit flash that fades, a punch that settles back, moves and loops, on
// game time or on real time while the game is paused.
#include "UITestSupport.h"
#include "platform/Time.h"

namespace {
// The tween text is spliced in as raw JSON after the Image, so a caller can pass several
// components separated by commas, as the paused-game test does. The Image starts at alpha 0.8, the
// value a fade leaves from.
std::string Tweened(const std::string& tween) {
    return R"({ "name": "C", "components": [ { "type": "Canvas" }, { "type": "BindProbe" } ],
               "children": [ { "name": "T", "components": [ { "type": "RectTransform", "sizeDelta": [100, 100] },
                   { "type": "Image", "color": [1, 0, 0, 0.8] }, )" +
           tween + R"( ] } ] })";
}
} // namespace

TEST_F(UITest, AFadeReachesItsAlphaAtItsDurationAndRaisesOnComplete) {
    Build(Tweened(R"({ "type": "TweenAnimation", "tweenType": "Fade", "duration": 0.5, "ease": "Linear", "endAlpha": 0,
                       "onComplete": "BindProbe.Ping" })"));
    auto* img = Get<Image>("C/T");
    engine->Run(0.25f, 0.05f);
    // Linear from 0.8 to 0 over 0.5 s gives 0.4 at 0.25 s. The frame Build has already run takes
    // off about 0.03 more, hence the tolerance.
    EXPECT_NEAR(img->color.a, 0.4f, 0.05f) << "half way";
    engine->Run(0.3f, 0.05f);
    EXPECT_FLOAT_EQ(img->color.a, 0);
    EXPECT_EQ(Get<BindProbe>("C")->calls, 1);
    // Restart goes back to the first start state.
    Get<TweenAnimation>("C/T")->Restart();
    // No frame runs between Restart and this check, so the start alpha must be applied inside the
    // call.
    EXPECT_FLOAT_EQ(img->color.a, 0.8f);
    EXPECT_TRUE(Get<TweenAnimation>("C/T")->isPlaying());
}

TEST_F(UITest, APunchSwingsOutAndSettlesBackAtRest) {
    Build(Tweened(R"({ "type": "TweenAnimation", "tweenType": "PunchScale", "duration": 0.4, "punch": [0.3, 0.3, 0] })"));
    auto& t = Find("C/T")->transform();
    float peak = 1;
    // Thirty steps of 0.02 s make 0.6 s, well past the 0.4 s duration. The peak is sampled at each
    // step because the final scale alone would also pass for a tween that never moved.
    for (int i = 0; i < 30; ++i) {
        Step(0.02f);
        peak = std::max(peak, t.localScale().x);
    }
    EXPECT_GT(peak, 1.1f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    EXPECT_FLOAT_EQ(t.localScale().z, 1);
}

TEST_F(UITest, RealTimeTweensRunWhileTheGameIsPaused) {
    Build(Tweened(R"({ "type": "TweenAnimation", "tweenType": "Move", "duration": 1, "ease": "Linear", "moveBy": [100, 0],
                       "ignoreTimeScale": true },
                     { "type": "TweenAnimation", "tweenType": "Rotate", "duration": 1, "ease": "Linear", "rotateBy": 90 })"));
    // Build's frame has already turned the element by about 1.5 degrees, so the stand-still check
    // compares with this angle and not with zero.
    float turned = Math::EulerAngles(Find("C/T")->transform().localRotation()).z;   // one frame before the pause
    Time::timeScale = 0;
    engine->Run(0.5f, 0.05f);
    auto* rt = Get<RectTransform>("C/T");
    EXPECT_NEAR(rt->anchoredPosition.x, 50, 3) << "real time moves on";
    EXPECT_NEAR(Math::EulerAngles(Find("C/T")->transform().localRotation()).z, turned, 0.01f) << "game time stands";
    // The time scale is static and not part of the scene, so it is put back by hand.
    Time::timeScale = 1;
}

TEST_F(UITest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        const char* loop;
        int loops;
        float at;         // seconds after the start
        // A pass lasts 1 s and covers 100 units. At 1.25 s Restart is a quarter into its second
        // pass (25), while Yoyo is a quarter of the way back (75). Two Yoyo loops are one trip out
        // and one back, so they end at 0. A count of -1 keeps looping, and 7.5 s is half way
        // through the eighth pass.
        float expected;   // moved distance
    } cases[] = {
        {"Restart", 3, 1.25f, 25}, {"Yoyo", 2, 1.25f, 75}, {"Yoyo", 2, 2.5f, 0}, {"Restart", -1, 7.5f, 50},
        {"Restart", 2, 5.0f, 100},
    };
    for (auto& k : cases) {
        GameObject* root = Build(Tweened(std::string(R"({ "type": "TweenAnimation", "tweenType": "Move", "duration": 1,
            "ease": "Linear", "moveBy": [100, 0], "loopType": ")") + k.loop + R"(", "loops": )" + std::to_string(k.loops) + " }"));
        // Build ran one frame already; step the rest.
        engine->Run(k.at - 1.0f / 60, 1.0f / 60);
        auto* rt = root->transform().Find("T")->gameObject().GetComponent<RectTransform>();
        // One frame moves the element by about 1.7 units, so 2.5 allows for one frame of rounding
        // in the step count.
        EXPECT_NEAR(rt->anchoredPosition.x, k.expected, 2.5f) << k.loop << " x" << k.loops << " at " << k.at;
        Destroy(root);
        Step();
    }
}
