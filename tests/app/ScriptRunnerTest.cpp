// The scripted player: how it reads a script, which buttons a player could press, and how its
// steps pass, fail and end the run, on a small UI scene of its own.
#include <gtest/gtest.h>

#include <sstream>

#include "app/LevelRun.h"
#include "app/ScriptRunner.h"
#include "engine/device/DeviceClock.h"
#include "engine/ui/UIService.h"
#include "platform/Device.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

// Counts the taps of the buttons it sits on.
class TapCounter : public Behaviour {
public:
    // Belongs to one component in the loaded scene and is not reset between scripts, so a test
    // that runs several scripts must compare it with an earlier reading.
    int taps = 0;
    // kScene names this method as the string "TapCounter.Tapped" in PLAY's onClick, so a rename
    // here has to be made in the scene text too.
    void Tapped() { ++taps; }
    GS_METHODS(TapCounter, Tapped)
    GS_FIELDS(TapCounter, taps)
};

// Six buttons: PLAY (object "PlayBtn"), two labelled "OK" in different panels, one disabled,
// one hidden and one under a blocking card; a Next button shows a panel when tapped.
const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
    "children": [
      { "name": "PlayBtn", "components": [
          { "type": "RectTransform", "anchoredPosition": [-400, 200], "sizeDelta": [200, 80] },
          { "type": "Image" }, { "type": "TapCounter" },
          { "type": "Button", "onClick": "TapCounter.Tapped" } ],
        "children": [ { "name": "Label", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Text", "text": "PLAY", "raycastTarget": false } ] } ] },
      { "name": "Left", "components": [ { "type": "RectTransform", "anchoredPosition": [-300, -100], "sizeDelta": [300, 200] } ],
        "children": [ { "name": "Ok", "components": [
          { "type": "RectTransform", "sizeDelta": [120, 60] }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "OK" } ] } ] } ] },
      { "name": "Right", "components": [ { "type": "RectTransform", "anchoredPosition": [300, -100], "sizeDelta": [300, 200] } ],
        "children": [ { "name": "Ok", "components": [
          { "type": "RectTransform", "sizeDelta": [120, 60] }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "OK" } ] } ] } ] },
      { "name": "Disabled", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 250], "sizeDelta": [100, 60] }, { "type": "Image" },
          { "type": "Button", "interactable": false } ] },
      { "name": "Hidden", "active": false, "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 150], "sizeDelta": [100, 60] }, { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Covered", "components": [
          { "type": "RectTransform", "anchoredPosition": [400, 200], "sizeDelta": [100, 60] }, { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Card", "components": [ { "type": "RectTransform", "anchoredPosition": [400, 200], "sizeDelta": [200, 120] }, { "type": "Image" } ] },
      { "name": "Next", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [160, 70] }, { "type": "Image" },
          { "type": "Button", "onClick": { "call": "GameObject.SetActive", "args": [true], "target": "Canvas/Shown" } } ],
        "children": [ { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "Next level" } ] } ] },
      { "name": "Shown", "active": false, "components": [
          { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [300, 60] },
          { "type": "Text", "text": "Well done", "raycastTarget": false } ] } ] } ] })";

// Gives each test a freshly loaded kScene and a Run helper that plays a script on it. What a run
// leaves behind stays readable afterwards: its printed lines in `out`, its end state in `runner`,
// and its taps through Taps().
class ScriptRunnerTest : public EngineFixture {
protected:
    void SetUp() override {
        // Both files must exist before the engine starts on this content folder. The list in
        // build.json puts "ui" at index 0, which is the index LoadSceneNow takes below.
        WriteFile("content/scenes/build.json", R"({"scenes":["ui"]})");
        WriteFile("content/scenes/ui.json", kScene);
        StartEngine({"ui", "input"}, TempDir() + "/content");
        // The same size as the canvas's referenceResolution, so positions and sizes in kScene can
        // be read directly as screen units.
        UIService::Current()->SetScreenSize(1280, 720);
        ASSERT_TRUE(engine->LoadSceneNow(0)) << engine->lastLoadError();
        // One frame on the loaded scene before the test body. The button search test runs no
        // script, so this is the only frame its scene gets.
        engine->Step(1.0f / 90);
        // The flag is static and outlives a test, and a script's quit raises it, so it is lowered
        // both here and in TearDown.
        Application::quitRequested = false;
    }
    void TearDown() override {
        // Undoes the SetFixed of the clock test, which would otherwise hold for later tests in the
        // same process.
        DeviceClock::UseSystem();
        Application::quitRequested = false;
        EngineFixture::TearDown();
    }
    // Runs a script as the program does, frame by frame, to its end or `frames` frames.
    int Run(const std::string& script, int frames = 2000) {
        // Empties the text of the previous run, so that a test calling Run in a loop sees only the
        // lines of its latest script.
        out.str("");
        // A new runner for each script, so no steps or failure carry over from the last one. It is
        // a member rather than a local because tests ask it finished() or failed() after Run has
        // returned.
        runner = std::make_unique<ScriptRunner>(engine.get(), out);
        std::string error;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function returning int.
        EXPECT_TRUE(runner->Parse(script, "t.txt", error)) << error;
        LevelRun run;
        run.script = runner.get();
        // At 90 frames a second the default 2000 frames are about 22 s of play, well above the
        // longest limit used here, "until Well done 2", which is 180 frames.
        return run.PlayHeadless(*engine, 1.0f / 90, frames);
    }
    int Taps() { return GameObject::Find("Canvas/PlayBtn")->GetComponent<TapCounter>()->taps; }

    // Declared before `runner`, which is given this stream, so that it is destroyed after it.
    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, ReadsEveryCommandAndRefusesBadLinesNamingThem) {
    // This test only parses and plays no step, so the runner gets no engine.
    ScriptRunner check(nullptr, out);
    std::string error;
    ASSERT_TRUE(check.Parse("# a comment\n\ntap PLAY\nwait 0.5\nuntil Daily reward 30\nuntil MainPanel\n"
                            "expect MainPanel\nexpect-not ClaimImg\nplay\nplay 90\nclock +24\nclock -1.5\n"
                            "screenshot a.png\nquit\n",
                            "s.txt", error))
        << error;
    const auto& s = check.steps();
    // Fatal on a mismatch, because the checks below index up to s[10].
    ASSERT_EQ(s.size(), 12u);
    using K = ScriptRunner::Step::Kind;
    EXPECT_EQ(s[0].kind, K::Tap);
    EXPECT_EQ(s[0].name, "PLAY");
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].seconds, 0.5);
    EXPECT_EQ(s[2].name, "Daily reward");   // a name may have spaces; the number is the limit
    EXPECT_EQ(s[2].seconds, 30);
    // "until MainPanel" ends in no number, so the whole rest is the name and the limit falls back
    // to the default.
    EXPECT_EQ(s[3].seconds, ScriptRunner::kDefaultUntilSeconds);
    EXPECT_EQ(s[6].seconds, ScriptRunner::kDefaultPlaySeconds);
    EXPECT_EQ(s[7].seconds, 90);
    EXPECT_EQ(s[8].seconds, 24);
    EXPECT_EQ(s[9].seconds, -1.5);
    EXPECT_EQ(s[10].name, "a.png");

    struct Case {
        const char* line;
        const char* message;
    } bad[] = {
        {"jump", "t.txt:2: jump: unknown command \"jump\""},
        {"tap", "t.txt:2: tap: names nothing"},
        {"wait soon", "t.txt:2: wait soon: wants a number of seconds"},
        {"wait -1", "t.txt:2: wait -1: wants a number of seconds"},
        {"until Foo 0", "t.txt:2: until Foo 0: the time limit must be above 0"},
        {"until-not", "t.txt:2: until-not: names nothing (until-not NAME [SECONDS])"},
        {"clock 24", "t.txt:2: clock 24: wants a signed number of hours"},
        {"play fast", "t.txt:2: play fast: the time limit"},
        {"screenshot", "t.txt:2: screenshot: wants a file name"},
        {"quit now", "t.txt:2: quit now: takes nothing after it"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.line);
        error.clear();
        EXPECT_FALSE(check.Parse(std::string("tap PLAY\n") + c.line + "\n", "t.txt", error));
        // rfind with position 0 asks whether the text starts with the message, so a row may give
        // just the beginning, as "play fast" does.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Only what a player could press counts: on screen, enabled, shown and not under another
// element. Names are found by object name or label, in any case, or by the end of the path.
TEST_F(ScriptRunnerTest, FindsButtonsAPlayerCouldPressByNameOrLabel) {
    auto buttons = ScriptRunner::PressableButtons();
    std::vector<std::string> names;
    for (auto& b : buttons) names.push_back(b.path);
    // Paths come in scene order. Disabled is not interactable, Hidden is inactive, and Covered
    // (100 x 60) lies under Card (200 x 120), which has the same centre and comes later in the
    // scene.
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas/PlayBtn", "Canvas/Left/Ok", "Canvas/Right/Ok", "Canvas/Next"}));

    // The rows pin down the matching: "next  LEVEL" shows that case and doubled spaces don't
    // matter, "Right/Ok" settles the tie that "OK" leaves open, and "ght/Ok" fails because a path
    // ending must begin at a whole object name.
    struct Case {
        const char* name;
        const char* path;        // the button found, or "" when none
        const char* error;       // the start of the reason otherwise
    } cases[] = {
        {"PlayBtn", "Canvas/PlayBtn", ""},
        {"play", "Canvas/PlayBtn", ""},
        {"playbtn", "Canvas/PlayBtn", ""},
        {"next  LEVEL", "Canvas/Next", ""},
        {"Right/Ok", "Canvas/Right/Ok", ""},
        {"OK", "", "\"OK\" is ambiguous: Canvas/Left/Ok, Canvas/Right/Ok"},
        {"Disabled", "", "no pressable button \"Disabled\" on screen; pressable now: \"PLAY\" (PlayBtn), \"OK\" (Ok)"},
        {"Hidden", "", "no pressable button"},
        {"Covered", "", "no pressable button"},
        {"ght/Ok", "", "no pressable button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto* p = ScriptRunner::FindButton(buttons, c.name, error);
        // A null result becomes an empty string, to compare with the rows that expect no button.
        EXPECT_EQ(p ? p->path : std::string(), c.path);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(ScriptRunnerTest, StepsPassPrintOneLineEachAndTapsPress) {
    // The order matters: "Well done" must be absent before Next is tapped, since that tap
    // activates Canvas/Shown, which carries the text. The panel is then found once by its label
    // and once by its object name.
    int rc = Run("tap PLAY\ntap PLAY\nexpect-not Well done\ntap Next level\nuntil Well done 2\nexpect Shown\nwait 0.1\n"
                 "until-not Hidden\n");
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_EQ(Taps(), 2);
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    ASSERT_EQ(got.size(), 8u) << out.str();
    EXPECT_EQ(got[0], "t.txt:1: tap PLAY: ok, pressed Canvas/PlayBtn");
    EXPECT_EQ(got[2], "t.txt:3: expect-not Well done: ok");
    // Only the start is compared, as the measured time follows it.
    EXPECT_EQ(got[4].rfind("t.txt:5: until Well done 2: ok after ", 0), 0u) << got[4];
    EXPECT_EQ(got[6], "t.txt:7: wait 0.1: ok");
    EXPECT_EQ(got[7].rfind("t.txt:8: until-not Hidden: ok after ", 0), 0u) << got[7];
    EXPECT_TRUE(runner->finished());
}

// A failed step stops the script there with status 3 and names its line; later steps never run.
TEST_F(ScriptRunnerTest, AFailedStepEndsTheRunWithStatusThreeNamingTheLine) {
    // All rows play on the same loaded scene, one after another. None may tap Next, because the
    // panel would stay shown and the rows that need "Well done" absent would change their result.
    struct Case {
        const char* script;
        const char* failure;   // the last line printed
    } cases[] = {
        {"expect Well done\ntap PLAY\n", "t.txt:1: expect Well done: failed: \"Well done\" is not on screen"},
        {"tap PLAY\nexpect-not PlayBtn\ntap PLAY\n", "t.txt:2: expect-not PlayBtn: failed: \"PlayBtn\" is on screen"},
        {"tap PLAY\nuntil Well done 0.5\ntap PLAY\n", "t.txt:2: until Well done 0.5: failed: \"Well done\" did not appear within 0.5 s"},
        {"tap PLAY\nuntil-not PlayBtn 0.5\ntap PLAY\n", "t.txt:2: until-not PlayBtn 0.5: failed: \"PlayBtn\" was still on screen after 0.5 s"},
        {"tap PLAY\ntap OK\ntap PLAY\n", "t.txt:2: tap OK: failed: \"OK\" is ambiguous"},
        {"tap PLAY\nplay\n", "t.txt:2: play: failed: no level is on screen to play"},
        {"tap PLAY\nscreenshot x.png\n", "t.txt:2: screenshot x.png: failed: nothing is drawn in a headless run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int before = Taps();
        EXPECT_EQ(Run(c.script), ScriptRunner::kFailedExitCode);
        std::string text = out.str();
        // Cuts out the last printed line. The search starts at size - 2 to step over the final
        // newline: in "a\nb\n" it begins at index 2, finds the newline at 1 and keeps "b\n". With
        // a single line nothing is found and the cut starts at 0.
        std::string last = text.substr(text.rfind('\n', text.size() - 2) == std::string::npos ? 0 : text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(last.rfind(c.failure, 0), 0u) << text;
        EXPECT_TRUE(runner->failed());
        // In the second row, for example, one tap comes before the failing step and one after it,
        // so a difference of 2 would mean the script had gone on.
        EXPECT_LE(Taps() - before, 1);   // the tap after the failure never ran
    }
}

TEST_F(ScriptRunnerTest, ClockMovesTheLocalClockAndQuitEndsTheRun) {
    // A fixed start makes the result exact: 10:00 plus 26 hours is 12:00 on the next day, so the
    // date has to roll over as well as the hour.
    DeviceClock::SetFixed(*DateTime::Parse("2026-03-01 10:00:00"));
    int rc = Run("clock +26\nquit\ntap PLAY\n");
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_EQ(DeviceClock::Now().ToIsoString(), "2026-03-02 12:00:00");
    EXPECT_NE(out.str().find("t.txt:1: clock +26: ok, the local clock reads 2026-03-02 12:00:00"), std::string::npos) << out.str();
    EXPECT_TRUE(Application::quitRequested);
    // The tap stands after quit, so a count of 0 shows that quit dropped the rest of the script,
    // while the status of 0 above shows it did not count as a failure.
    EXPECT_EQ(Taps(), 0);
}

} // namespace
