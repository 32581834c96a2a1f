// Recording and replay: the file reads back what was written, a broken or cut file is refused
// with the file and the fault named (and nothing saved is touched), and a recorded level played
// again by the program reaches the identical result line.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "app/LevelResult.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

// Covers input recordings from the text format up to whole replays. The format tests write and
// parse in memory; the replay tests make a recording, in this process or with the program, then
// run the program with --replay and compare its result line with the recorded one. The two output
// streams are kept apart here because the result line is read from standard output and faults from
// standard error. Each run gets a data folder of its own unless the test is about what is saved
// there.
struct ProcessRun {
    int code = -1;
    std::string out;   // standard output
    std::string err;   // standard error
};

// dir must already exist, since the shell creates stderr.txt in it; a second call with the same
// dir overwrites that file. The code stays -1 when the pipe cannot be opened or the process does
// not exit normally.
ProcessRun Exec(const std::string& args, const std::string& dir) {
    const std::string errFile = dir + "/stderr.txt";
    std::string cmd = std::string(GS_GRAVESHIFT_EXE) + " " + args + " 2>" + errFile;
    ProcessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the process, when its standard error is complete.
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

// Returns the line without its newline, so that it compares equal to LevelResultLine::ToString, or
// an empty string when there is none. If the last line lacks a newline, find gives npos and substr
// simply takes the rest.
std::string ResultLineOf(const std::string& out) {
    size_t at = out.find("result {");
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

const char* kHeader =
    "graveshift-input 1\n"
    "seed 5\n"
    "frame-step 0.0111111114\n"
    "fixed-step 0.0199999996\n"
    "launch 1 1 1 0\n"
    "frames\n";

// Builds one entry for each case of interest, writes header, entries and end line to a string
// stream, parses that stream and compares field by field. Floats are compared exactly, because a
// last-digit difference could make a replay drift from its recording.
TEST(InputRecordingTest, EveryKindOfInputReadsBackBitForBit) {
    InputRecordingHeader h;
    // Above 2147483647, so a seed parsed as a signed 32-bit number would not survive.
    h.seed = 4000000000u;
    h.frameStep = 1.0f / 90.0f;
    h.mode = 3;
    h.freeMap = 2;
    h.maxSeconds = 12.5;
    // Contains a space, so the reader must take more than one word for the clock.
    h.clock = "2026-12-24 08:30:00";
    h.network = false;
    h.settings = {"headless.fps=60", "engine.maxFixedSteps=4"};
    h.saved = "0123456789abcdef";
    std::vector<InputRecordingEntry> in;
    // Stores a copy stamped with its frame. Frames are added in rising order, with repeats
    // allowed, because Parse refuses a frame that comes after a later one.
    auto add = [&](int64_t frame, InputRecordingEntry e) {
        e.frame = frame;
        in.push_back(e);
    };
    InputRecordingEntry e;
    e.kind = InputRecordingEntry::FrameTime;
    e.dt = 0.0173f;
    add(0, e);
    e = {};
    e.kind = InputRecordingEntry::Capture;
    e.capture = true;
    add(0, e);
    e = {};
    // Event entries leave kind at its default, and the comparison loop relies on that default
    // being Event.
    e.event.type = SDL_FINGERDOWN;
    e.event.tfinger.touchId = 3;
    e.event.tfinger.fingerId = 7;
    e.event.tfinger.x = 0.123456789f;
    // One third has no exact binary or short decimal form, so a writer that rounds too early is
    // caught.
    e.event.tfinger.y = 1.0f / 3.0f;
    e.event.tfinger.pressure = 1;
    add(2, e);
    e = {};
    e.event.type = SDL_KEYUP;
    e.event.key.keysym.sym = SDLK_w;
    e.event.key.keysym.mod = KMOD_LSHIFT;
    add(3, e);
    e = {};
    e.event.type = SDL_MOUSEMOTION;
    e.event.motion.x = 640;
    e.event.motion.y = 360;
    e.event.motion.xrel = -4;
    e.event.motion.yrel = 9;
    add(3, e);
    e = {};
    e.event.type = SDL_CONTROLLERAXISMOTION;
    e.event.caxis.which = 1;
    e.event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest value of the signed 16-bit axis, which has no positive counterpart.
    e.event.caxis.value = -32768;
    add(4, e);
    e = {};
    e.event.type = SDL_TEXTINPUT;
    // Spaces, quotes, a backslash and a hash are the characters a quoted field in a text file
    // could lose or misread.
    std::strcpy(e.event.text.text, "a \"b\" \\ #c");
    add(4, e);
    e = {};
    e.kind = InputRecordingEntry::Ui;
    e.ui.kind = RecordedUiInput::Up;
    e.ui.id = 2;
    e.ui.x = 812.25f;
    e.ui.y = 0.1f;
    add(9, e);
    e = {};
    e.kind = InputRecordingEntry::Ui;
    e.ui.kind = RecordedUiInput::KeyBackspace;
    add(9, e);

    std::stringstream file;
    InputRecording::WriteHeader(file, h);
    for (auto& x : in) InputRecording::WriteEntry(file, x);
    // The end frame 12 lies after the last entry's frame 9: a run may go on without further input.
    InputRecording::WriteEnd(file, 12, "result {\"outcome\":\"defeat\"}");
    InputRecording back;
    std::string error;
    ASSERT_TRUE(InputRecording::Parse(file, "run.rec", back, error)) << error << "\n" << file.str();
    EXPECT_EQ(back.header.seed, h.seed);
    EXPECT_EQ(back.header.frameStep, h.frameStep);
    EXPECT_EQ(back.header.mode, 3);
    EXPECT_EQ(back.header.freeMap, 2);
    EXPECT_EQ(back.header.maxSeconds, 12.5);
    EXPECT_EQ(back.header.clock, h.clock);
    EXPECT_FALSE(back.header.network);
    EXPECT_EQ(back.header.settings, h.settings);
    EXPECT_EQ(back.header.saved, h.saved);
    EXPECT_EQ(back.endFrame, 12);
    EXPECT_EQ(back.result, "result {\"outcome\":\"defeat\"}");
    ASSERT_EQ(back.entries.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        const InputRecordingEntry &a = in[i], &b = back.entries[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.frame, b.frame);
        // Fields that an entry's kind does not use are compared too; both sides must then hold
        // their defaults.
        EXPECT_EQ(a.dt, b.dt);
        EXPECT_EQ(a.capture, b.capture);
        EXPECT_EQ(a.ui.kind, b.ui.kind);
        EXPECT_EQ(a.ui.id, b.ui.id);
        EXPECT_EQ(a.ui.x, b.ui.x);
        EXPECT_EQ(a.ui.y, b.ui.y);
        if (a.kind != InputRecordingEntry::Event) continue;
        EXPECT_EQ(a.event.type, b.event.type);
        // SDL_Event is a union, so only the member that belongs to the event's type may be
        // compared.
        switch (a.event.type) {
            case SDL_FINGERDOWN:
                EXPECT_EQ(b.event.tfinger.touchId, 3);
                EXPECT_EQ(b.event.tfinger.fingerId, 7);
                EXPECT_EQ(b.event.tfinger.x, a.event.tfinger.x);
                EXPECT_EQ(b.event.tfinger.y, a.event.tfinger.y);
                EXPECT_EQ(b.event.tfinger.pressure, 1.0f);
                break;
            case SDL_KEYUP:
                EXPECT_EQ(b.event.key.keysym.sym, SDLK_w);
                EXPECT_EQ(b.event.key.keysym.mod, KMOD_LSHIFT);
                break;
            case SDL_MOUSEMOTION:
                EXPECT_EQ(b.event.motion.xrel, -4);
                EXPECT_EQ(b.event.motion.yrel, 9);
                break;
            case SDL_CONTROLLERAXISMOTION: EXPECT_EQ(b.event.caxis.value, -32768); break;
            case SDL_TEXTINPUT: EXPECT_STREQ(b.event.text.text, a.event.text.text); break;
            default: break;
        }
    }
}

TEST(InputRecordingTest, ABrokenOrCutFileIsRefusedWithTheFileLineAndFaultNamed) {
    struct Case {
        std::string text;
        const char* fragment;
    } cases[] = {
        {"", "run.rec: empty"},
        {"hello 1\n", "run.rec: line 1: not a Grave Shift input recording"},
        {"graveshift-input 9\n", "line 1: format version 9; this build reads version 1"},
        {"graveshift-input 1\nseed 5\nframe-step 0.01\nlaunch 1 1 1 0\n", "run.rec: truncated: the header ends"},
        {"graveshift-input 1\nseed 5\nframe-step 0.01\nframes\n", "the header lacks its \"launch\" line"},
        {"graveshift-input 1\nseed -2\n", "line 2: \"seed\" needs one whole number"},
        {"graveshift-input 1\nframe-step 0\n", "line 2: \"frame-step\" needs a length in seconds above 0"},
        {"graveshift-input 1\nwobble 3\n", "line 2: unknown header line \"wobble\""},
        {std::string(kHeader) + "3 finger-down 0 1 0.5 0.5 0 0 1\n", "run.rec: truncated: it ends after frame 3 without its end line"},
        {std::string(kHeader) + "3 finger-down 0 1 0.5\n4 end\n", "line 7: \"finger-down\" needs a touch device"},
        {std::string(kHeader) + "9 key-down 119 0 0\n4 key-up 119 0 0\n", "line 8: frame 4 comes after frame 9"},
        {std::string(kHeader) + "2 jump\n", "line 7: unknown input \"jump\""},
        {std::string(kHeader) + "x key-down 1 0 0\n", "line 7: a frame line starts with its frame number"},
        {std::string(kHeader) + "2 text \"open\n", "line 7: a quoted text is not closed"},
        {std::string(kHeader) + "2 ui-key escape\n", "line 7: \"ui-key\" needs backspace or return"},
        {std::string(kHeader) + "5 end\n6 key-down 1 0 0\n", "line 8: more after the end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parse takes any stream; the name passed with it serves the messages, so no file is
        // needed here.
        std::stringstream in(c.text);
        InputRecording rec;
        std::string error;
        EXPECT_FALSE(InputRecording::Parse(in, "run.rec", rec, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    InputRecording rec;
    std::string error;
    // Read takes a path instead, and a file that cannot be opened has to be reported by that path.
    EXPECT_FALSE(InputRecording::Read("/nonexistent/run.rec", rec, error));
    EXPECT_NE(error.find("/nonexistent/run.rec: cannot be read"), std::string::npos) << error;
}

// Starts no engine of its own. The in-process test builds one and writes the shared level choice,
// which is why the choice is reset here; the other two tests only use the temporary folder and the
// program.
class ReplayTest : public EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
};

// A played level, recorded in-process with scripted touches (the dialogue's next button, the
// fire button held, a look drag and the joystick), is replayed by the program: the same line.
TEST_F(ReplayTest, ARecordedLevelPlayedAgainByTheProgramEndsInTheIdenticalLine) {
    const std::string file = TempDir() + "/level.rec";
    constexpr float kFrame = 1.0f / 90.0f;
    EngineSettings s;
    s.headless = true;
    s.seed = 23;
    // Recording and replay use different folders, both new, so the two runs start from the same
    // empty progress.
    s.dataDir = TempDir() + "/record-data";
    engine = std::make_unique<Engine>(s);
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, error)) << error;
    InputRecordingHeader h;
    // The header is all the replaying program gets to rebuild the run, so seed, step lengths,
    // level and time limit must repeat what this test really uses: seed 23 above, kFrame in Step,
    // and the launch choice and limit below.
    h.seed = 23;
    h.frameStep = kFrame;
    h.fixedStep = Time::fixedDeltaTime;
    h.mode = 1;
    h.chapter = 1;
    h.level = 1;
    h.maxSeconds = 20;
    // Taken before the level is loaded and played, so it describes the progress the run starts
    // from.
    h.saved = InputRecording::SavedFingerprint();
    // Recording starts before LoadLevel, so it covers the run from the level's loading onwards.
    recorder.Start(*engine, h);
    BotRunner run;
    run.launch = {1, 1, 1, 0};
    ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
    LevelResult result(h.maxSeconds);
    result.Begin();

    InputService* input = engine->GetService<InputService>();
    UIService* ui = engine->GetService<UIService>();
    ASSERT_TRUE(input && ui);
    // Sends a touch into the input service as an SDL event. Positions are fractions of the screen,
    // and the id tells apart fingers that are down at the same time.
    auto finger = [&](Uint32 type, int id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        input->HandleEvent(e);
    };
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    // Fallback positions, replaced below by the centres of the layout's own regions when those are
    // found by name.
    Vector2 fire{0.86f, 0.72f}, stick{0.15f, 0.75f};
    for (auto& r : layout.regions) {
        if (r.name == "Fire2") fire = r.center;
        if (r.name == "Joystick") stick = r.center;
    }
    int64_t frame = 0;
    bool ended = false;
    // 2700 frames are 30 seconds, beyond the 20-second limit of the result, so the loop runs out
    // only if the level never reports an end.
    while (!ended && frame < 90 * 30) {
        // The dialogue's next button, tapped twice a second while the dialogue is up.
        if (frame % 45 == 10 && UIManager::Instance && UIManager::Instance->ObjectivePanel &&
            UIManager::Instance->ObjectivePanel->activeInHierarchy()) {
            // The panel may be up while its button is missing or hidden, so each step is checked
            // before the tap.
            Transform* next = UIManager::Instance->ObjectivePanel->transform().Find("Box/Next");
            RectTransform* rt = next ? next->gameObject().GetComponent<RectTransform>() : nullptr;
            if (rt && next->gameObject().activeInHierarchy()) {
                Vector2 c = rt->screenRect().center();
                // Down and up at the same point within one frame make a complete click.
                ui->PointerDown(0, c);
                ui->PointerUp(0, c);
            }
        }
        // Finger 1 is never lifted, so the shot is held while fingers 2 and 3 look and walk.
        if (frame == 400) finger(SDL_FINGERDOWN, 1, fire.x, fire.y);   // hold fire
        if (frame == 420) finger(SDL_FINGERDOWN, 2, 0.6f, 0.4f);       // look around
        // One move per frame, from 0.601 at frame 421 to 0.779 at frame 599: 179 events, each of
        // which the replay must deliver at its own frame.
        if (frame > 420 && frame < 600) finger(SDL_FINGERMOTION, 2, 0.6f + 0.001f * static_cast<float>(frame - 420), 0.4f);
        if (frame == 600) finger(SDL_FINGERUP, 2, 0.78f, 0.4f);
        if (frame == 650) finger(SDL_FINGERDOWN, 3, stick.x, stick.y);   // walk ahead
        // Touch y grows downwards, so subtracting pushes the stick up.
        if (frame == 651) finger(SDL_FINGERMOTION, 3, stick.x, stick.y - 0.05f);
        if (frame == 900) finger(SDL_FINGERUP, 3, stick.x, stick.y - 0.05f);
        // Each pass gives the recorder the same step length that the engine then takes, after the
        // frame's touches have been sent.
        recorder.BeginFrame(kFrame);
        engine->Step(kFrame);
        ++frame;
        ended = result.Check();
    }
    ASSERT_TRUE(ended);
    const std::string line = result.line().ToString();
    ASSERT_TRUE(recorder.Finish(line));
    // The recording is finished before the engine goes, and the engine is gone before the program
    // is started on the file.
    engine.reset();
    LevelChoice::Current().Reset();

    // The recording holds the touches and the taps, each at its frame.
    InputRecording rec;
    ASSERT_TRUE(InputRecording::Read(file, rec, error)) << error;
    EXPECT_EQ(rec.result, line);
    int fingers = 0, taps = 0;
    for (auto& e : rec.entries) {
        fingers += e.kind == InputRecordingEntry::Event ? 1 : 0;
        taps += e.kind == InputRecordingEntry::Ui && e.ui.kind == RecordedUiInput::Down ? 1 : 0;
    }
    // By frame 600 the script has sent the fire press, the look press, 179 moves and the look
    // release, 182 events in all, so 180 holds even if the level ends before the walk does.
    EXPECT_GE(fingers, 180);
    EXPECT_GE(taps, 1);

    // Another process and a fresh save folder; the data-dir rules are those of any run.
    ProcessRun r = Exec("--headless --replay " + file + " --data-dir " + TempDir() + "/replay-data", TempDir());
    EXPECT_EQ(ResultLineOf(r.out), line) << r.err;
    EXPECT_EQ(r.code, LevelResult::ExitCode(result.line().outcome)) << r.err;
    // Matching lines are not enough: the program must not report on standard error that the replay
    // ended differently either.
    EXPECT_EQ(r.err.find("ended otherwise"), std::string::npos) << r.err;
}

// The bot's whole level, recorded by the program and replayed by another run of it without the
// bot: the replay wins the same way, to the identical line, from the recorded fingers alone.
TEST_F(ReplayTest, ABotRunRecordedByTheProgramReplaysToTheIdenticalLine) {
    const std::string file = TempDir() + "/bot.rec";
    ProcessRun rec = Exec("--bot --mode 1 --chapter 1 --level 1 --seed 9 --record " + file + " --data-dir " + TempDir() +
                              "/bot-data",
                          TempDir());
    const std::string line = ResultLineOf(rec.out);
    ASSERT_EQ(rec.code, 0) << rec.out << rec.err;
    // rfind with position 0 can only match at the start, which makes this a starts-with test.
    ASSERT_EQ(line.rfind("result {\"outcome\":\"victory\"", 0), 0u) << rec.out;
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(InputRecording::Read(file, recording, error)) << error;
    EXPECT_EQ(recording.result, line);
    // Makes sure that the bot's input reached the file; a nearly empty recording would leave the
    // replay nothing to play.
    EXPECT_GT(recording.entries.size(), 100u);

    // No level, seed or bot option is given, so all of these have to come from the recording.
    ProcessRun play = Exec("--headless --replay " + file + " --data-dir " + TempDir() + "/replay-bot-data", TempDir());
    EXPECT_EQ(ResultLineOf(play.out), line) << play.err;
    EXPECT_EQ(play.code, 0) << play.err;
}

// A cut recording names the file and what is wrong, exits non-zero, and leaves the saved
// progress as it was.
TEST_F(ReplayTest, ACutRecordingStopsTheProgramBeforeTheSavedProgressIsOpened) {
    const std::string data = TempDir() + "/data";
    // Creates the store with a known value first, so there is something the refused replay could
    // damage.
    ASSERT_EQ(Exec("--data-dir " + data + " prefs set Coins int 777", TempDir()).code, 0);
    const auto db = std::filesystem::path(data) / "prefs.db";
    ASSERT_TRUE(std::filesystem::exists(db));
    const auto before = std::filesystem::last_write_time(db);
    const auto size = std::filesystem::file_size(db);
    const std::string file = TempDir() + "/cut.rec";
    // The header is whole and both frame lines are well formed; only the end line is missing. The
    // unnamed stream closes with the statement, so the file is complete before the program reads
    // it.
    std::ofstream(file) << kHeader << "0 dt 0.0111111114\n12 finger-down 1 1 0.5 0.5 0 0 1\n";
    ProcessRun r = Exec("--headless --replay " + file + " --data-dir " + data, TempDir());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--replay " + file + ": truncated: it ends after frame 12 without its end line"), std::string::npos)
        << r.err;
    // No result line means that no level was played to an end.
    EXPECT_EQ(ResultLineOf(r.out), "");
    EXPECT_EQ(std::filesystem::last_write_time(db), before);
    EXPECT_EQ(std::filesystem::file_size(db), size);
    // Comes last because this call opens the store itself and could alter the file whose time and
    // size were just compared.
    EXPECT_EQ(Exec("--data-dir " + data + " prefs get Coins", TempDir()).out, "777\n");
}

}  // namespace
