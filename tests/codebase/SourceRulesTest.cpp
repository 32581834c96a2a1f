// The source tree keeps its rooms apart and its headers free of cycles. The first two tests
// check src/ itself; the others plant each kind of fault in a small tree to show the checks
// find it and name the file, the line and the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/SourceRules.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs the SourceRules checks over two kinds of tree. Read collects the includes under a folder,
// and LayerViolations or HeaderCycles turns that list into messages, where an empty result means
// the rules hold. The real tree must give no messages, while the planted trees must give exactly
// the expected ones. Files have to be written before Includes is called, because it reads the
// folder at that moment.
const fs::path kSource = fs::path(GS_SOURCE_DIR) / "src";

// Puts each message on its own indented line for the failure text; an empty list gives an empty
// string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

TEST(SourceRulesTest, NoIncludeCrossesARoomTheWrongWay) {
    auto includes = SourceRules::Read(kSource);
    // An empty list has no violations, so without this guard a wrong path would let the test pass.
    ASSERT_GT(includes.size(), 1000u) << "src/ was not read from " << kSource;
    auto found = SourceRules::LayerViolations(includes);
    EXPECT_TRUE(found.empty()) << "includes that cross a room the wrong way:" << Lines(found);
}

TEST(SourceRulesTest, NoHeaderCycles) {
    auto found = SourceRules::HeaderCycles(kSource, SourceRules::Read(kSource));
    EXPECT_TRUE(found.empty()) << "headers that include each other:" << Lines(found);
}

// A new fixture object is made for each test, so each one plants its files in its own temporary
// folder and sees none from another test.
class PlantedTree : public testing::Test {
protected:
    void Write(const std::string& file, const std::string& text) { root.Write(file, text); }
    std::vector<SourceRules::Include> Includes() const { return SourceRules::Read(root.path()); }
    TempFolder root{"gs-sources"};
};

TEST_F(PlantedTree, EachWrongIncludeIsNamedWithItsFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
        const char* why;   // a piece of the message; nullptr: allowed
    };
    // The ten wrong includes come first, then eight that must raise nothing. The E.cpp case has
    // spaces around the # sign, which must not hide the include, and the R.cpp case has one inside
    // a comment, which must not count.
    const Case cases[] = {
        {"game/level/A.cpp", "#include \"engine/core/Engine.h\"", "only through platform/"},
        {"game/level/B.h", "#include \"app/BotRunner.h\"", "never sees the program"},
        {"platform/C.h", "#include \"engine/physics/PhysicsWorld.h\"", "only through platform/"},
        {"engine/core/D.cpp", "#include \"game/level/LvLManager.h\"", "never depends on the game"},
        {"engine/core/E.cpp", "  #  include \"app/GameApp.h\"", "never depends on the game"},
        {"game/weapons/F.cpp", "#include <SDL.h>", "SDL, GL, Bullet"},
        {"game/weapons/G.cpp", "#include <btBulletDynamicsCommon.h>", "SDL, GL, Bullet"},
        {"game/weapons/H.cpp", "#include <AL/al.h>", "SDL, GL, Bullet"},
        {"game/weapons/I.cpp", "#include <epoxy/gl.h>", "SDL, GL, Bullet"},
        {"game/enemies/J.cpp", "#include <DetourCrowd.h>", "SDL, GL, Bullet"},
        // What the rooms may do.
        {"game/level/K.cpp", "#include \"platform/Scene.h\"", nullptr},
        {"game/level/L.cpp", "#include \"game/player/PlayerManager.h\"", nullptr},
        {"game/level/M.cpp", "#include <vector>", nullptr},
        {"engine/core/N.cpp", "#include <SDL.h>", nullptr},
        {"engine/core/O.cpp", "#include \"platform/Scene.h\"", nullptr},
        {"app/P.cpp", "#include \"engine/core/Engine.h\"", nullptr},
        {"app/Q.cpp", "#include \"game/level/LvLManager.h\"", nullptr},
        {"game/level/R.cpp", "// #include \"engine/core/Engine.h\" is what this file must not do", nullptr},
    };
    for (const Case& c : cases) Write(c.file, std::string("// a file\n\n") + c.include + "\n");
    auto found = SourceRules::LayerViolations(Includes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string head = std::string(c.file) + ":3: includes ";
        // Finds the message that starts with the head, for example "game/level/A.cpp:3: includes
        // ".
        auto it = std::find_if(found.begin(), found.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
        // For an allowed include the search must reach the end. The message is dereferenced only
        // when the check fails, which is when there is one.
        if (!c.why) {
            EXPECT_EQ(it, found.end()) << *it;
            continue;
        }
        ASSERT_NE(it, found.end()) << "not found; found:" << Lines(found);
        EXPECT_NE(it->find(c.why), std::string::npos) << *it;
    }
    // The loop looks only for expected messages; the total also catches a duplicate or one about
    // another line.
    EXPECT_EQ(found.size(), 10u) << Lines(found);
}

TEST_F(PlantedTree, ACycleIsNamedOnceWhereverItIsEntered) {
    Write("game/level/A.h", "#pragma once\n#include \"game/level/B.h\"\n");
    Write("game/level/B.h", "#pragma once\n#include <vector>\n#include \"game/level/C.h\"\n");
    Write("game/level/C.h", "#pragma once\n#include \"game/level/A.h\"\n#include \"platform/Scene.h\"\n");
    Write("game/level/D.h", "#pragma once\n#include \"game/level/B.h\"\n");   // leads into it, not part of it
    Write("game/level/D.cpp", "#include \"game/level/D.h\"\n");              // sources never close one
    Write("platform/Scene.h", "#pragma once\n");
    Write("engine/E.h", "#pragma once\n#include \"engine/E.h\"\n");           // a header that includes itself
    auto found = SourceRules::HeaderCycles(root.path(), Includes());
    // The whole list is compared, order included. Going in from D.h meets the cycle at B.h first,
    // yet it must be reported once and starting from A.h.
    EXPECT_EQ(found, (std::vector<std::string>{"engine/E.h -> engine/E.h",
                                               "game/level/A.h -> game/level/B.h -> game/level/C.h -> game/level/A.h"}));
}

TEST_F(PlantedTree, HeadersThatOnlyShareAnIncludeAreNoCycle) {
    Write("game/A.h", "#pragma once\n#include \"game/C.h\"\n");
    // B.h reaches C.h twice, directly and through A.h. Meeting a header again is a cycle only if
    // the path leads back to it.
    Write("game/B.h", "#pragma once\n#include \"game/C.h\"\n#include \"game/A.h\"\n");
    Write("game/C.h", "#pragma once\n");
    EXPECT_TRUE(SourceRules::HeaderCycles(root.path(), Includes()).empty());
}

} // namespace
