// The level scene's mode, chapter and level objects: the chosen mode's object is shown, in career
// the chosen chapter, and that chapter (or mode) creates the chosen level's template under itself.
// Finishing a chapter records it and hides it.
#include <string>

#include <gtest/gtest.h>

#include "game/levelflow/CarrersModeScript.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/ModeActivate.h"
#include "game/menus/LevelChoice.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// Runs the mode, chapter and level components on a scene built from inline JSON. SetUp writes the
// level templates and starts the engine, Build sets the choice and instantiates the tree, and the
// tests then look at which objects are shown and what was created under them.
class ModeActivateTest : public EngineFixture {
protected:
    void SetUp() override {
        // The current choice is global and outlives the engine, so it is cleared here and again in
        // TearDown to keep one test's choice out of the next.
        LevelChoice::Current().Reset();
        // Each template is only a name, which is enough for a test to find the created level by
        // its path.
        for (const char* n : {"c1l1", "c1l2", "c2l1", "fly1", "free1", "free2", "trans1"})
            WriteFile(std::string("prefabs/") + n + ".json", std::string(R"({ "name": ")") + n + R"(" })");
        StartEngine({"prefs"}, TempDir());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    // Passing a shorter list of modes leaves the objects in the tree but takes them out of the
    // component's list, as the missing-mode case needs.
    void Build(int mode, int chapter, int level, const std::string& modes =
                   R"(["Career", "Flying", "FreeMode", "Transport"])") {
        // Assigning a whole new LevelChoice also puts the fields not named here back to their
        // defaults. It comes before Instantiate so the choice is in place when the objects start.
        LevelChoice::Current() = LevelChoice{.currentModeSelect = mode, .currentChapter = chapter, .currentLevel = level};
        std::string json = R"({ "name": "Modes", "components": [ { "type": "ModeActivate", "Modes": )" + modes + R"( } ],
          "children": [
            { "name": "Career", "active": false,
              "components": [ { "type": "CarrersModeScript", "Chapters": ["Career/Chapter1", "Career/Chapter2"] } ],
              "children": [
                { "name": "Chapter1", "active": false, "components": [ { "type": "ChaptersScripts",
                    "Levels": ["prefabs/c1l1.json", "prefabs/c1l2.json"] } ] },
                { "name": "Chapter2", "active": false, "components": [ { "type": "ChaptersScripts",
                    "Levels": ["prefabs/c2l1.json"] } ] } ] },
            { "name": "Flying", "active": false, "components": [ { "type": "ChaptersScripts", "Levels": ["prefabs/fly1.json"] } ] },
            { "name": "FreeMode", "active": false, "components": [ { "type": "ChaptersScripts",
                "Levels": ["prefabs/free1.json", "prefabs/free2.json"] } ] },
            { "name": "Transport", "active": false, "components": [ { "type": "ChaptersScripts", "Levels": ["prefabs/trans1.json"] } ] }
          ] })";
        root = Instantiate(Prefab{"tests/modes.json", Json::parse(json)});
        // A failed ASSERT in a helper returns from Build only; the calling test goes on.
        ASSERT_TRUE(root);
        Steps(4);   // each object starts in the frame after the one above shows it
    }
    // False for a hidden object, for one under a hidden parent and for a path that does not exist,
    // so a mistyped path also counts as not shown.
    bool Shown(const char* path) const {
        Transform* t = root->transform().Find(path);
        return t && t->gameObject().activeInHierarchy();
    }
    GameObject* root = nullptr;
};

// Modes, chapters and levels are chosen from 1: mode 1, chapter 1, level 2 takes index 1 of
// Chapter1's Levels, which is c1l2. Free mode has level 0 here and takes its map from the
// FreeModeSet preference instead, where 2 gives free2.
TEST_F(ModeActivateTest, TheChosenModeChapterAndLevelAreShownAndCreated) {
    struct Case {
        int mode, chapter, level, freeMap;
        const char* shown;     // the one mode (and chapter) object shown
        const char* created;   // the level template created under it
        int lvlNum;            // the chapter object's 0-based level index (-1: not kept in free mode)
    } cases[] = {
        {1, 1, 2, 0, "Career/Chapter1", "Career/Chapter1/c1l2", 1},
        {1, 2, 1, 0, "Career/Chapter2", "Career/Chapter2/c2l1", 0},
        {2, 0, 1, 0, "Flying", "Flying/fly1", 0},
        {3, 0, 0, 2, "FreeMode", "FreeMode/free2", -1},
        {4, 0, 1, 0, "Transport", "Transport/trans1", 0},
    };
    const char* all[] = {"Career", "Career/Chapter1", "Career/Chapter2", "Flying", "FreeMode", "Transport"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        // Written for every case, so the free mode case's 2 does not carry over into the Transport
        // case.
        Prefs::SetInt("FreeModeSet", c.freeMap);
        Build(c.mode, c.chapter, c.level);
        for (const char* path : all) {
            std::string p = path;
            // An object is expected to be shown if it is the chosen one or a parent of it. For
            // Career/Chapter1 that is also Career, since the path begins with "Career/", but not
            // Career/Chapter2.
            bool expect = std::string(c.shown) == p || std::string(c.shown).rfind(p + "/", 0) == 0;
            EXPECT_EQ(Shown(path), expect) << path;
        }
        // The created object may carry the template's bare name or the name with "(Clone)" after
        // it.
        EXPECT_TRUE(root->transform().Find(c.created) || root->transform().Find((std::string(c.created) + "(Clone)").c_str()));
        if (c.lvlNum >= 0) {
            EXPECT_EQ(ChaptersScripts::Instance->LvlNum, c.lvlNum);
        }
        // The step lets the old tree go before the next case builds another with the same names.
        Destroy(root);
        Steps(1);
    }
}

// Each case points one past the end of a list: mode 4 of two modes, chapter 3 of two, level 3 of
// two. The mode message gives the number as chosen, while the chapter and level messages give the
// 0-based index, hence 2 for a chosen 3.
TEST_F(ModeActivateTest, AMissingModeChapterOrLevelIsNamedAndNothingIsCreated) {
    struct Case {
        int mode, chapter, level;
        std::string modes;
        const char* message;
    } cases[] = {
        {4, 0, 1, R"(["Career", "Flying"])", "Modes has no object for mode 4"},
        {1, 3, 1, R"(["Career"])", "Chapters has no object 2"},
        {1, 1, 3, R"(["Career"])", "Levels has no template 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Capturing has to begin before Build, because the messages are logged while the objects
        // start.
        LogCapture log;
        Build(c.mode, c.chapter, c.level, c.modes);
        EXPECT_TRUE(log.Contains(c.message));
        for (const char* n : {"c1l1", "c1l2", "c2l1", "trans1"})
            EXPECT_EQ(root->transform().Find((std::string("Career/Chapter1/") + n).c_str()), nullptr);
        EXPECT_FALSE(Shown("Transport"));
        Destroy(root);
        Steps(1);
    }
}

// With 0 stored, finishing chapter 1 stores 1 and hides the chapter. With 2 already stored,
// finishing chapter 1 again must not lower it.
TEST_F(ModeActivateTest, FinishingTheNextChapterRecordsItAndHidesIt) {
    Prefs::SetInt("ChapterAt", 0);
    Build(1, 1, 2);
    ASSERT_TRUE(Shown("Career/Chapter1"));
    CarrersModeScript::Instance->UpdateChapter();
    EXPECT_EQ(Prefs::GetInt("ChapterAt", -1), 1);
    EXPECT_FALSE(Shown("Career/Chapter1"));
    // A chapter finished again (a replay) leaves the record where it is.
    Destroy(root);
    Steps(1);
    Prefs::SetInt("ChapterAt", 2);
    Build(1, 1, 1);
    CarrersModeScript::Instance->UpdateChapter();
    EXPECT_EQ(Prefs::GetInt("ChapterAt", -1), 2);
}

}  // namespace
