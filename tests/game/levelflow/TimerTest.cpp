// The level countdown: its text and bar, the free mode's 20 minutes, the tap pause, and the
// defeat one second after 00:00.
#include "game/levelflow/Timer.h"

#include "game/levelflow/FlowFixture.h"

namespace {

// Creates one Timer with its text, bar and hidden finish sign inside the level flow that
// FlowFixture starts, then steps frames and compares the text with the time passed. A counted
// second takes about 1.02 s, so the waits run slightly over the whole seconds they aim for. Defeat
// is recognised by the HUD's LoseBar becoming active.
class TimerTest : public FlowFixture {
protected:
    Timer& StartTimer(int mode, int duration) {
        StartFlow(mode, 1, 1);
        GameObject* go = Instantiate(Prefab{"tests/timer.json", Json::parse(R"({ "name": "Timer", "components": [
            { "type": "Timer", "Duration": )" + std::to_string(duration) + R"(, "uiText": "Text", "uiFill": "Fill",
              "TimeFinish": "Finish" } ], "children": [ { "name": "Text", "components": [ { "type": "Text" } ] },
              { "name": "Fill", "components": [ { "type": "Image" } ] }, { "name": "Finish", "active": false } ] })")});
        timer = go->GetComponent<Timer>();
        Steps(1);
        return *timer;
    }
    std::string Shown() { return timer->uiText->text; }
    float Fill() { return timer->uiFill->fillAmount; }
    Timer* timer = nullptr;
};

TEST_F(TimerTest, FreeModeCountsTwentyMinutes) {
    // The duration of 90 is deliberately different from what is shown: in mode 3 the timer uses
    // 1200 seconds instead.
    StartTimer(3, 90);
    EXPECT_EQ(Shown(), "20:00");
    EXPECT_EQ(Fill(), 1);
    Run(1.02f);
    EXPECT_EQ(Shown(), "19:59");
}

TEST_F(TimerTest, NinetySecondsEndInDefeatOneSecondAfterZero) {
    StartTimer(1, 90);
    EXPECT_EQ(Shown(), "01:30");
    // Every second costs one frame more (the count waits for the next frame after each second).
    int frames = 0;
    while (Shown() != "00:00" && frames < 10000) Steps(1), ++frames;
    // 90 counted seconds at 1.02 s each make 91.8 s, about 4590 frames, well below the limit that
    // ends the loop.
    EXPECT_NEAR(frames * 0.02f, 90 * 1.02f, 0.5f);
    EXPECT_EQ(Fill(), 0);
    LogCapture log;
    int after = 0;
    while (!Obj("HUD/LoseBar").activeSelf() && after < 1000) Steps(1), ++after;
    EXPECT_NEAR(after * 0.02f, 1.02f, 0.05f) << "the defeat starts about a second after 00:00";
    EXPECT_TRUE(timer->TimeFinish->activeSelf());
    EXPECT_EQ(log.Count("End"), 1);
}

TEST_F(TimerTest, ZeroDurationShowsZeroOnceThenEnds) {
    StartTimer(1, 0);
    EXPECT_EQ(Shown(), "00:00");
    // The bar must be exactly 0 here; a plain 0/0 would give NaN, which equals nothing.
    EXPECT_EQ(Fill(), 0);
    Run(1.1f);
    EXPECT_TRUE(Obj("HUD/LoseBar").activeSelf());
}

TEST_F(TimerTest, ATapFreezesTheCountAndAnotherResumesIt) {
    StartTimer(1, 90);
    Run(2.05f);
    EXPECT_EQ(Shown(), "01:28");
    timer->OnPointerClick(PointerEventData{});
    Run(5);
    EXPECT_EQ(Shown(), "01:28");
    timer->OnPointerClick(PointerEventData{});
    // From 01:28 to 01:26 is two ticks within 1.05 s, so the first must come right after the tap
    // and the second about 1.02 s later.
    Run(1.05f);
    EXPECT_EQ(Shown(), "01:26") << "it goes on from the same value";
}

TEST_F(TimerTest, PausingTheGameStopsTheCountdown) {
    StartTimer(1, 90);
    Time::timeScale = 0;
    // Frames are still stepped here, so the text stays at 01:30 only if the countdown waits on
    // scaled time.
    Run(5);
    Time::timeScale = 1;
    EXPECT_EQ(Shown(), "01:30");
}

} // namespace
