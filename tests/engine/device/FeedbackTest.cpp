// The feedback outbox: one whole file per message in the save folder, a clean mail text, and no
// file at all without a save folder.
#include "platform/Feedback.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/device/DeviceClock.h"
#include "support/EngineFixture.h"

namespace {

// Checks feedback from text to file: Compose is called directly with a fixed date and compared
// byte for byte, while Submit runs under a started engine and is judged by the path it returns and
// what is on disk. A test that wants a save folder sets dataDir before StartEngine. The fixed
// clock is shared beyond one test, so TearDown puts the system clock back.
class FeedbackTest : public EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        DeviceClock::UseSystem();
    }
    static std::string Read(const std::string& p) {
        // Binary mode keeps line ends as they were written, since the tests look for exact
        // newlines.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FeedbackTest, TheMailTextKeepsThePlayersLinesAndNoHeaderCanBeInjected) {
    const DateTime at = *DateTime::FromParts(2027, 3, 9, 18, 4, 0);
    struct Case { std::string name, text, player, body; };
    const Case cases[] = {
        {"plain", "Too hard.", "Ana", "Too hard.\n"},
        {"line breaks of every kind", "a\r\nb\rc\nd\n\n\n", "Ana", "a\nb\nc\nd\n"},
        {"control characters dropped, tabs kept", "x\x01y\tz\x7f", "Ana", "xy\tz\n"},
        {"empty text", "", "Ana", ""},
        {"a name that tries a header", "hi", "Ana\r\nBcc: all@example.com", "hi\n"},
    };
    for (const Case& c : cases) {
        FeedbackMessage m{1, c.text, c.player};
        const std::string mail = Feedback::Compose(m, at);
        // The CR LF in the hostile name comes out as one space, so "Bcc:" stays on the Player
        // line, below the blank line that ends the headers.
        const std::string player = c.player == "Ana" ? "Ana" : "Ana Bcc: all@example.com";
        EXPECT_EQ(mail, "Subject: Grave Shift feedback, 1 of 5 stars\nContent-Type: text/plain; charset=UTF-8\n\n"
                        "Stars: 1 of 5 stars\nPlayer: " + player + "\nWritten: 2027/03/09 18:04:00\n"
                        "Game: com.graveshift.game on Linux\n\n" + c.body)
            << c.name;
    }
}

TEST_F(FeedbackTest, EachMessageGetsAFileOfItsOwnInTheOutbox) {
    dataDir = TempDir() + "/save";
    StartEngine({"prefs"});
    // With the clock held still, all three messages fall in the same second and want the same
    // name, which forces the -2 and -3 suffixes.
    DeviceClock::SetFixed(*DateTime::FromParts(2027, 1, 4, 9, 30, 5));
    std::vector<std::string> paths;
    for (const char* text : {"first", "second", "third"}) paths.push_back(Feedback::Submit({3, text, "Ana"}));
    const std::string folder = dataDir + "/outbox/";
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "feedback-20270104-093005.eml",
                                               folder + "feedback-20270104-093005-2.eml",
                                               folder + "feedback-20270104-093005-3.eml"}));
    // The blank line before the text marks the end of the preamble, so this finds the message body
    // in the second file and not in another.
    EXPECT_NE(Read(paths[1]).find("\n\nsecond\n"), std::string::npos);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(e.path().extension(), ".eml") << "no half-written file is left: " << e.path();
    }
    EXPECT_EQ(files, 3);
}

TEST_F(FeedbackTest, WithoutASaveFolderOrWithAnUnwritableOneNothingIsClaimed) {
    StartEngine({"prefs"});
    LogCapture log;
    // An empty path is how Submit reports that nothing was stored.
    EXPECT_EQ(Feedback::Submit({2, "lost?", "Ana"}), "");
    EXPECT_TRUE(log.Contains("no save folder"));
    // The first engine is torn down before dataDir changes, so the next one starts with the new
    // folder.
    engine.reset();

    // The outbox's place is taken by a plain file.
    dataDir = TempDir() + "/blocked";
    std::filesystem::create_directories(dataDir);
    // The temporary stream closes at the end of this statement, so the blocking file is complete
    // before the engine starts.
    std::ofstream(dataDir + "/outbox") << "not a folder";
    StartEngine({"prefs"});
    log.Clear();
    EXPECT_EQ(Feedback::Submit({2, "lost?", "Ana"}), "");
    EXPECT_TRUE(log.Contains("cannot make the outbox folder"));
}

} // namespace
