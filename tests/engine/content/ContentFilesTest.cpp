// Reading authored files: JSON with comments, messages that point at the line and column, and
// paths that stay inside the content folder.
#include <gtest/gtest.h>

#include "engine/content/ContentFiles.h"
#include "support/TempFolder.h"

namespace {
// Gives each test an empty content folder of its own and leaves the root on the shipped content
// afterwards.
class ContentFilesTest : public ::testing::Test {
protected:
    // The folder already exists here although it is declared below: members are built before the
    // constructor's body runs.
    ContentFilesTest() { ContentFiles::SetRoot(content.path()); }
    // This body runs before the members are destroyed, so the root has left the temporary folder
    // by the time that goes away.
    ~ContentFilesTest() override { ContentFiles::SetRoot(GS_CONTENT_DIR); }
    TempFolder content;
};

TEST_F(ContentFilesTest, JsonWithCommentsIsAccepted) {
    content.Write("data/a.json", R"({
  // the walker's numbers
  "health": 60, /* tuned in play */ "speed": 3
})");
    Json j;
    std::string error;
    ASSERT_TRUE(ContentFiles::ReadJson("data/a.json", j, error)) << error;
    EXPECT_EQ(j["health"], 60);
    EXPECT_EQ(j["speed"], 3);
}

TEST_F(ContentFilesTest, MalformedJsonNamesFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c : {Case{"{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}", "data/bad.json:3:18: not valid JSON"},
                          Case{"{\"a\": 1,\n \"b\": }", "data/bad.json:2:7: not valid JSON"},
                          Case{"{\"a\": 1,\n \"b\": 2", "data/bad.json:2:8: not valid JSON"},
                          Case{"// only a comment\n", "data/bad.json:2:1: not valid JSON"}}) {
        SCOPED_TRACE(c.text);
        content.Write("data/bad.json", c.text);
        Json j;
        std::string error;
        EXPECT_FALSE(ContentFiles::ReadJson("data/bad.json", j, error));
        // rfind from position 0 matches only at the start, so the place must open the message.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find("syntax error"), std::string::npos) << error;
    }
}

// Well-formed text the readers cannot take whole is refused with the place, never thrown: a
// number beyond a double's range, and nesting deep enough to run the loaders out of stack.
TEST_F(ContentFilesTest, ValuesBeyondWhatTheReadersHoldNameFileAndPlace) {
    // The expected messages below spell out 128, 129 and 133, so changing this limit means
    // changing them too.
    const int limit = ContentFiles::kMaxJsonDepth;
    // One bracket too many: the 129th opens the forbidden level, hence column 129. Inside {"a":
    // the object is already level one and takes five characters, so the 128th bracket is the one
    // refused, at 5 + 128 = 133.
    const std::string deep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    const std::string atLimit = std::string(limit, '[') + std::string(limit, ']');
    struct Case {
        std::string text;
        const char* message;   // empty: accepted
    };
    // A double ends near 1.8e308, so 1e999 and -1e400 do not fit. Brackets in comments and strings
    // are text and add no depth.
    for (const Case& c : {Case{"{\n  \"speed\": 1e999\n}", "data/big.json:2:12: cannot be read (number overflow"},
                          Case{"[-1e400]", "data/big.json:1:2: cannot be read (number overflow"},
                          Case{"// [[[[ not counted\n{\"a\": \"[[[[\"}", ""},
                          Case{deep, "data/big.json:1:129: nested deeper than 128 levels"},
                          Case{"{\"a\":" + deep + "}", "data/big.json:1:133: nested deeper than 128 levels"},
                          Case{atLimit, ""}}) {
        // Cut short because the nested cases are over 250 characters long.
        SCOPED_TRACE(c.text.substr(0, 40));
        content.Write("data/big.json", c.text);
        Json j;
        std::string error;
        bool ok = ContentFiles::ReadJson("data/big.json", j, error);
        if (!*c.message) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(ContentFilesTest, MissingFileIsNamed) {
    Json j;
    std::string error;
    EXPECT_FALSE(ContentFiles::Exists("data/none.json"));
    EXPECT_FALSE(ContentFiles::ReadJson("data/none.json", j, error));
    EXPECT_EQ(error, "data/none.json: file not found in " + content.path());
}

TEST_F(ContentFilesTest, PathsMustStayInsideTheContentFolder) {
    // A real file, so "data\\ok.json" below is refused for its backslash and not because nothing
    // is there.
    content.Write("data/ok.json", "{}");
    EXPECT_TRUE(ContentFiles::IsSafePath("data/ok.json"));
    EXPECT_TRUE(ContentFiles::Exists("data/ok.json"));
    // Leaving the folder is not the only ground for refusal: "data/.." leads back to the content
    // folder itself and is still turned down.
    for (const char* bad : {"../secret.json", "data/../../secret.json", "/etc/passwd", "data\\ok.json", "", "..",
                            "data/.."}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ContentFiles::IsSafePath(bad));
        EXPECT_FALSE(ContentFiles::Exists(bad));
        std::string text, error;
        // The reader checks the path itself and gives that as the reason, instead of reporting a
        // missing file.
        EXPECT_FALSE(ContentFiles::ReadText(bad, text, error));
        EXPECT_NE(error.find("not a content path"), std::string::npos) << error;
    }
}
} // namespace
