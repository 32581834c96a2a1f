// The one reader of asset bytes (content, fonts, textures): every byte as stored, and an asset
// that cannot be had named with the reason.
#include "engine/content/AssetReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "engine/content/ContentFiles.h"

namespace {

TEST(AssetReaderTest, ReadsEveryByteAndNamesWhatItCannotRead) {
    TempFolder content;
    std::string binary;
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats. Zeros and line
    // ends are among them, so a read that stops at a zero or converts line ends would show.
    for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>((i * 7) & 0xff));   // more than one read's buffer
    content.Write("textures/noise.bin", binary);
    content.Write("empty.txt", "");
    std::filesystem::create_directories(content.path() + "/folder");
    struct Case {
        const char* path;
        bool ok;
        const char* errorHas;   // for a refusal
    };
    // A folder has its own case because Linux lets one be opened for reading and fails only at the
    // read itself.
    const Case cases[] = {
        {"textures/noise.bin", true, ""},
        {"empty.txt", true, ""},
        {"textures/missing.png", false, "textures/missing.png: cannot be opened"},
        {"folder", false, "folder: is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string full = content.path() + "/" + c.path;
        // Starts filled, so the checks below show that an empty file replaces the old text and a
        // refusal clears it.
        std::string out = "stale", error;
        EXPECT_EQ(AssetReader::CanOpen(full), c.ok);
        ASSERT_EQ(AssetReader::Read(full, out, error), c.ok) << error;
        if (c.ok) {
            // An empty file is a success with no bytes; only the return value tells it from a
            // refusal.
            EXPECT_EQ(out, std::string(c.path) == "empty.txt" ? "" : binary);
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_NE(error.find(content.path() + "/" + c.errorHas), std::string::npos) << error;
        }
    }
}

TEST(AssetReaderTest, ContentFilesReadThroughItAndNameAMissingFileAndTheFolder) {
    TempFolder content;
    // The root is shared by the process, so it is kept here and put back at the end, before later
    // tests read content.
    const std::string before = ContentFiles::Root();
    ContentFiles::SetRoot(content.path());
    content.Write("data/ok.json", "// a comment\n{\"a\": 1}");
    Json j;
    std::string error;
    EXPECT_TRUE(ContentFiles::ReadJson("data/ok.json", j, error)) << error;
    EXPECT_EQ(j.value("a", 0), 1);
    std::filesystem::create_directories(content.path() + "/data/dir.json");
    EXPECT_FALSE(ContentFiles::Exists("data/dir.json")) << "a folder is not a content file";
    EXPECT_FALSE(ContentFiles::ReadJson("data/dir.json", j, error));
    // A folder gets the same message as a missing file, with the path relative to the root that
    // follows it.
    EXPECT_EQ(error, "data/dir.json: file not found in " + content.path());
    ContentFiles::SetRoot(before);
}

} // namespace
