// The graveshift program as a player or a maintainer runs it: headless runs, the scene dump,
// the preferences tool and refusing a broken content folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the built program through the shell and judges it by its exit code and merged output. Each
// test gets its own temporary data folder, so saved preferences pass between the processes of one
// test but not between tests. Several tests depend on that: one process writes the store and a
// later one reads it back.
struct ProcessRun {
    int code;
    std::string output;   // stdout and stderr together
};

// The three parts are joined into one shell command, so env has to end with a space and arguments
// with special characters would need quoting. A code of -1 means that the pipe could not be opened
// or that the process did not exit normally.
ProcessRun Exec(const std::string& args, const std::string& env = "") {
    std::string cmd = env + std::string(GS_GRAVESHIFT_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ProcessRun r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The loop above has read to end of file; pclose now waits for the process and returns its
    // wait status, not the plain exit code.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class GraveshiftCli : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/gs-cli-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(GraveshiftCli, HeadlessRunGoesFromSplashToMenuAndGrantsTheWallet) {
    ProcessRun r = Exec("--headless --verbose --frames 120 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    auto splash = r.output.find("scene loaded: splash");
    auto menu = r.output.find("scene loaded: menu");
    ASSERT_NE(splash, std::string::npos) << r.output;
    ASSERT_NE(menu, std::string::npos) << r.output;
    EXPECT_LT(splash, menu);
    // The store was made durable at the quit: a second process reads the wallet.
    ProcessRun coins = Exec("prefs get Coins --data-dir " + dir);
    EXPECT_EQ(coins.code, 0) << coins.output;
    EXPECT_EQ(coins.output, "500\n");
}

TEST_F(GraveshiftCli, PrefsToolSetsListsAndRefusesBadValues) {
    EXPECT_EQ(Exec("--data-dir " + dir + " prefs set PlayerName string Ada").code, 0);
    EXPECT_EQ(Exec("--data-dir " + dir + " prefs set Sfx float 0.25").code, 0);
    ProcessRun list = Exec("--data-dir " + dir + " prefs list");
    EXPECT_NE(list.output.find("PlayerName\tstring\tAda"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("Sfx\tfloat\t0.25"), std::string::npos) << list.output;
    EXPECT_NE(Exec("--data-dir " + dir + " prefs set Coins int 99999999999").code, 0);
    EXPECT_NE(Exec("--data-dir " + dir + " prefs get NoSuchKey").code, 0);
    // The wallet is read as an integer: a float would be read as no wallet at all.
    ProcessRun asFloat = Exec("--data-dir " + dir + " prefs set Coins float 1.5");
    EXPECT_EQ(asFloat.code, 2);
    EXPECT_NE(asFloat.output.find("the game reads 'Coins' as int"), std::string::npos) << asFloat.output;
}

TEST_F(GraveshiftCli, FlagsThatMeanNothingAsGivenAreRefused) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--mode 0", "--mode 0: a mode is 1 (career)"},
        {"--level 3", "--level chooses a level of a mode: give --mode too"},
        {"--chapter 2 --level 1", "--chapter chooses a level of a mode: give --mode too"},
    };
    for (auto& c : cases) {
        ProcessRun r = Exec(std::string(c.args) + " --headless --frames 1 --data-dir " + dir);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// A run whose progress could not be saved does not end as if it had been.
TEST_F(GraveshiftCli, ProgressThatCannotBeSavedGivesItsOwnExitCode) {
    std::ofstream(dir + "/blocker") << "a file where the save folder should be";
    ProcessRun r = Exec("--headless --frames 120 --data-dir " + dir + "/blocker/saves");
    EXPECT_EQ(r.code, 5) << r.output;
    EXPECT_NE(r.output.find("graveshift: the progress of this run was not saved: cannot create the save folder"),
              std::string::npos)
        << r.output;
}

TEST_F(GraveshiftCli, DumpSceneListsObjectsComponentsAndFields) {
    ProcessRun r = Exec("--dump-scene 1 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[CurrencyManager]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("_CoinDefaultValue=500"), std::string::npos) << r.output;
    // A reference to another object is dumped as that object's path in the scene.
    EXPECT_NE(r.output.find("_coinsText=\"/Canvas/TopBar/Coins\""), std::string::npos) << r.output;
}

TEST_F(GraveshiftCli, ABrokenSceneRefusesToStartWithAMessageNamingFileAndField) {
    std::filesystem::create_directories(dir + "/content/scenes");
    // These unnamed streams are destroyed at the end of their statements, which flushes and closes
    // both files before the program reads them.
    std::ofstream(dir + "/content/scenes/build.json") << R"({"scenes":["splash"]})";
    std::ofstream(dir + "/content/scenes/splash.json")
        << R"({"objects":[{"name":"Canvas","components":[{"type":"Loading","waitTime":"slow"}]}]})";
    ProcessRun r = Exec("--headless --frames 5 --content " + dir + "/content --data-dir " + dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("scenes/splash.json: object \"Canvas\", component Loading, field \"waitTime\""),
              std::string::npos)
        << r.output;
}

// A file the splash's loading screen leads to that does not read: the program ends with the file,
// line and column instead of holding the loading screen at 100 % forever.
TEST_F(GraveshiftCli, ABrokenFileAfterTheSplashEndsTheRunWithItsPlace) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"scenes/menu.json", "scenes/menu.json:1:2: not valid JSON"},
        {"sounds/Click.json", "sounds/Click.json:1:2: not valid JSON"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(dir + "/content");
        std::filesystem::copy(GS_SOURCE_DIR "/content", dir + "/content", std::filesystem::copy_options::recursive);
        std::ofstream(dir + "/content/" + c.file) << "{,\n";
        // 600 frames are far more than the splash needs to reach its 100 %.
        ProcessRun r = Exec("--headless --frames 600 --content " + dir + "/content --data-dir " + dir);
        EXPECT_EQ(r.code, 1) << r.output;
        // The sound is named through the scene that uses it: the menu's AudioManager.
        const size_t line = r.output.find("graveshift: the next scene cannot load: scenes/menu.json");
        ASSERT_NE(line, std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message, line), std::string::npos) << r.output;
    }
}

TEST_F(GraveshiftCli, SettingsAreListedAndSetFromTheCommandLine) {
    ProcessRun help = Exec("--help-settings");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("headless.fps = 90  [10..1000]"), std::string::npos) << help.output;
    ProcessRun bad = Exec("--set headless.fps=5 --headless --frames 1 --data-dir " + dir);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("headless.fps is 10..1000"), std::string::npos) << bad.output;
    // 50 frames a second: the splash's 50-step bar ends inside 60 frames.
    ProcessRun fast = Exec("--set headless.fps=50 --headless --verbose --frames 60 --data-dir " + dir);
    EXPECT_NE(fast.output.find("scene loaded: menu"), std::string::npos) << fast.output;
}

TEST_F(GraveshiftCli, ScreenshotOfTheLastFrameOffscreen) {
    std::string png = dir + "/shot.png";
    // The offscreen video driver gives SDL a window without a display, which the screenshot needs;
    // the headless run at the end has none and must fail.
    ProcessRun r = Exec("--scene showcase --frames 5 --width 320 --height 240 --screenshot " + png + " --data-dir " + dir,
                        "SDL_VIDEODRIVER=offscreen ");
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream f(png, std::ios::binary);
    ASSERT_TRUE(f) << r.output;
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_NE(Exec("--headless --frames 5 --screenshot " + png + " --data-dir " + dir).code, 0)
        << "no window, no screenshot";
}

TEST_F(GraveshiftCli, SceneByName) {
    ProcessRun r = Exec("--headless --verbose --frames 3 --scene menu --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("scene loaded: menu (index 1)"), std::string::npos) << r.output;
}

TEST_F(GraveshiftCli, TheTerminalShowsWarningsAndTheLogFileTheRest) {
    // A stored look sensitivity out of its range makes the input service warn at start.
    ASSERT_EQ(Exec("--data-dir " + dir + " prefs set LookSensitivityX float 99").code, 0);
    ProcessRun quiet = Exec("--headless --frames 3 --scene menu --data-dir " + dir);
    EXPECT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("scene loaded: menu"), std::string::npos) << "a plain line on the terminal:\n" << quiet.output;
    EXPECT_NE(quiet.output.find("warning: input: the stored \"LookSensitivityX\""), std::string::npos) << quiet.output;
    // Without --verbose the game's plain lines go to the log file of the save folder.
    std::ifstream log(dir + "/graveshift.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("scene loaded: menu (index 1)"), std::string::npos) << text;
    EXPECT_NE(text.find("warning: input: the stored"), std::string::npos) << text;
}

// A script drives the program as a player would and ends the run: 0 when every step passed,
// 3 at the first step that failed, naming its line; a script with a bad line never starts.
TEST_F(GraveshiftCli, AScriptPlaysTheUIAndAFailedStepExitsWithThreeNamingTheLine) {
    // A first launch opens the name box over the menu.
    std::ofstream(dir + "/good.txt")
        << "# the splash runs into the menu\nuntil LET'S GO\ntap LET'S GO\ntap PLAY\nuntil CHOOSE A MODE\n";
    ProcessRun good = Exec("--headless --script " + dir + "/good.txt --data-dir " + dir, "");
    EXPECT_EQ(good.code, 0) << good.output;
    EXPECT_NE(good.output.find("good.txt:4: tap PLAY: ok, pressed "), std::string::npos) << good.output;

    std::ofstream(dir + "/bad.txt") << "until PLAY\nexpect Daily bonus\ntap PLAY\n";
    ProcessRun bad = Exec("--headless --script " + dir + "/bad.txt --data-dir " + dir);
    EXPECT_EQ(bad.code, 3) << bad.output;
    EXPECT_NE(bad.output.find("bad.txt:2: expect Daily bonus: failed: \"Daily bonus\" is not on screen"), std::string::npos)
        << bad.output;
    EXPECT_EQ(bad.output.find("bad.txt:3:"), std::string::npos) << bad.output;

    std::ofstream(dir + "/typo.txt") << "until PLAY\ntapp PLAY\n";
    ProcessRun typo = Exec("--headless --script " + dir + "/typo.txt --data-dir " + dir);
    EXPECT_EQ(typo.code, 3) << typo.output;
    EXPECT_NE(typo.output.find("typo.txt:2: tapp PLAY: unknown command"), std::string::npos) << typo.output;
    EXPECT_EQ(typo.output.find("typo.txt:1: until PLAY: ok"), std::string::npos) << typo.output;
}

// `play` hands the level on screen to the bot until its result panel; the result line is the
// step's line.
TEST_F(GraveshiftCli, AScriptsPlayStepLetsTheBotWinTheLevelOnScreen) {
    std::ofstream(dir + "/play.txt") << "play\nexpect-not Nothing of that name\n";
    ProcessRun r = Exec("--headless --mode 1 --chapter 1 --level 1 --script " + dir + "/play.txt --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("play.txt:1: play: result {\"outcome\":\"victory\",\"mode\":1,\"chapter\":1,\"level\":1,"),
              std::string::npos)
        << r.output;
}

// The saved volumes and quality hold from the start, before the settings screen is opened.
TEST_F(GraveshiftCli, SavedVolumesAndQualityApplyAtStartUp) {
    ASSERT_EQ(Exec("--data-dir " + dir + " prefs set Bg float 0").code, 0);
    ASSERT_EQ(Exec("--data-dir " + dir + " prefs set Sfx float 0.5").code, 0);
    ASSERT_EQ(Exec("--data-dir " + dir + " prefs set Graphic int 2").code, 0);
    ProcessRun r = Exec("--headless --verbose --frames 2 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("settings at start: effects -6 dB, music silent, quality High"), std::string::npos) << r.output;
}

} // namespace

namespace {

// The first launches as a player meets them, scripted: the name box comes before the menu and a
// blank name is saved as "Guest" with the face picked; the second launch goes straight to the
// menu; the third asks for a rating, and "later" puts it off to the sixth.
TEST_F(GraveshiftCli, AFirstLaunchAsksTheNameAndTheThirdStartAsksForARating) {
    std::ofstream(dir + "/first.txt") << "until LET'S GO\nexpect CHOOSE A FACE\nexpect-not ENJOYING GRAVE SHIFT?\n"
                                         "tap Avatar2\ntap LET'S GO\nexpect-not CHOOSE A FACE\nexpect Guest\nexpect PLAY\n";
    ProcessRun first = Exec("--headless --script " + dir + "/first.txt --data-dir " + dir);
    EXPECT_EQ(first.code, 0) << first.output;
    ProcessRun name = Exec("prefs get PlayerName --data-dir " + dir);
    EXPECT_NE(name.output.find("Guest"), std::string::npos) << name.output;
    ProcessRun face = Exec("prefs get SelectedAvatar --data-dir " + dir);
    EXPECT_NE(face.output.find("2"), std::string::npos) << face.output;

    std::ofstream(dir + "/second.txt") << "until PLAY\nexpect-not CHOOSE A FACE\nexpect-not ENJOYING GRAVE SHIFT?\n";
    ProcessRun second = Exec("--headless --script " + dir + "/second.txt --data-dir " + dir);
    EXPECT_EQ(second.code, 0) << second.output;

    std::ofstream(dir + "/third.txt") << "until ENJOYING GRAVE SHIFT?\ntap LATER\nexpect-not ENJOYING GRAVE SHIFT?\n";
    ProcessRun third = Exec("--headless --script " + dir + "/third.txt --data-dir " + dir);
    EXPECT_EQ(third.code, 0) << third.output;
    ProcessRun remind = Exec("prefs get remindRating --data-dir " + dir);
    EXPECT_NE(remind.output.find("6"), std::string::npos) << remind.output;
}

} // namespace
