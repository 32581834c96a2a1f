// The content formatter: the compact house style, comments where they stood, object layers by
// name, and never a change in what a file loads to (the scene dump before and after).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/ContentFiles.h"
#include "engine/content/ContentFormatter.h"
#include "engine/content/SceneLoader.h"
#include "support/TempFolder.h"
#include "engine/core/Engine.h"

namespace fs = std::filesystem;

namespace {
class ContentFormatterTest : public ::testing::Test {
protected:
    // The shipped layer names (data/layers.json): "Player" is 8, layer 7 has no name.
    ContentFormatterTest() {
        ContentFiles::SetRoot(GS_CONTENT_DIR);
        // Must follow SetRoot, because the names are read from the content folder.
        Engine::ReadLayerNames();
    }

    // The path takes part in the result, since it decides whether layer numbers become names; the
    // default one leaves them alone. EXPECT is used because ASSERT needs a function returning
    // void, so after a failure the caller goes on with whatever is in the returned text.
    static std::string Formatted(const std::string& text, const std::string& path = "data/t.json") {
        std::string out, error;
        EXPECT_TRUE(ContentFormatter::Format(text, path, out, error)) << error;
        return out;
    }
};

TEST_F(ContentFormatterTest, WritesTheCompactStyle) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // On one line this object would take 119 characters, so it is opened, while its "primitive"
    // still fits on a line and stays closed.
    const std::string longObject = R"({"type": "MeshRenderer", "primitive": {"shape": "Box", "size": [11, 2.6, 2.5]}, "isStatic": true, "castShadows": false})";
    std::string numbers = "[";
    // Writes 100 to 139 one a line, so the expected rows can only come from refilling. A row of 19
    // numbers takes 96 characters with its indent and last comma; a 20th would make it 101.
    for (int i = 0; i < 40; ++i) numbers += (i ? ",\n " : "\n ") + std::to_string(100 + i);
    numbers += "\n]";
    for (const Case& c : {
             Case{"a short list on one line", "{\n \"size\": [\n  1,\n  2\n ]\n}", "{\"size\": [1, 2]}\n"},
             Case{"numbers and strings exactly as written", "[\n 1.0, 1e3, -0.50,\n \"a // b\", \"\\u00e9\\\"\"\n]",
                  "[1.0, 1e3, -0.50, \"a // b\", \"\\u00e9\\\"\"]\n"},
             Case{"empty containers", "{ \"a\": [ ], \"b\": {\n} }", "{\"a\": [], \"b\": {}}\n"},
             Case{"a long object: a member a line, small parts on one line", longObject,
                  "{\n  \"type\": \"MeshRenderer\",\n  \"primitive\": {\"shape\": \"Box\", \"size\": [11, 2.6, 2.5]},\n"
                  "  \"isStatic\": true,\n  \"castShadows\": false\n}\n"},
             Case{"several objects in a list: one a line", R"({"c": [{"type": "A"}, {"type": "B", "v": [1, 2]}]})",
                  "{\n  \"c\": [\n    {\"type\": \"A\"},\n    {\"type\": \"B\", \"v\": [1, 2]}\n  ]\n}\n"},
             Case{"a single object in a list stays on the line", R"({"c": [{"type": "A"}], "pairs": [["UI", "Default"], ["Player", "Player"]]})",
                  "{\"c\": [{\"type\": \"A\"}], \"pairs\": [[\"UI\", \"Default\"], [\"Player\", \"Player\"]]}\n"},
             Case{"a long list of numbers fills its lines", numbers,
                  "[\n  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118,\n"
                  "  119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,\n"
                  "  138, 139\n]\n"},
         }) {
        SCOPED_TRACE(c.what);
        std::string out = Formatted(c.text);
        EXPECT_EQ(out, c.expected);
        // Formatted text has to be a fixed point, or each run over the content would change files
        // again.
        EXPECT_EQ(Formatted(out), out) << "formatting twice changes nothing";
        std::istringstream lines(out);
        // getline drops the line break, so the size is that of the visible line, counted in bytes.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), size_t(ContentFormatter::kWidth)) << line;
    }
}

TEST_F(ContentFormatterTest, KeepsEveryCommentInItsPlace) {
    const std::string text = R"(// What the file is for.
/* A block
   over two lines. */
{
  "seed": 7,                  // aligned notes stay aligned
  "network": {   // after the bracket
    // before a member
    "fillRate": 1.0, /* inline */ "latency": [0.2,
      0.5],
    "loadFailure" /* between */ : "None"
    // after the last member
  },
  "list": [1, 2] // a note after the list
}
// the end
)";
    // A // comment runs to the end of its line, so "network" cannot be joined into one line
    // however short it is. The inline comment stays with "fillRate", before it, and "latency"
    // moves to its own line with its split list joined. The comment between a name and its colon
    // moves above that member.
    const std::string expected = R"(// What the file is for.
/* A block
   over two lines. */
{
  "seed": 7,                  // aligned notes stay aligned
  "network": {   // after the bracket
    // before a member
    "fillRate": 1.0, /* inline */
    "latency": [0.2, 0.5],
    /* between */
    "loadFailure": "None"
    // after the last member
  },
  "list": [1, 2] // a note after the list
}
// the end
)";
    std::string out = Formatted(text);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Formatted(out), out);
}

// Layers are named where they are an object's: a template's root and children, a scene's objects.
// Elsewhere (a component, an animation controller) and for a layer without a name, the number stays.
TEST_F(ContentFormatterTest, NamesObjectLayersOnlyInScenesAndTemplates) {
    struct Case {
        const char* path;
        std::string text;
        std::string expected;
    };
    // The folder in the path decides: layer 8 becomes "Player" in a prefab, but the same number
    // under anim/ stays. Layer 0 is a real layer and is written "Default", not taken as unset. A
    // layer already given by name is left as it is, and so is the spelling of 1e2.
    for (const Case& c : {
             Case{"prefabs/gun.json",
                  R"({"name": "Gun", "layer": 8, "components": [{"type": "X", "layer": 8}], "children": [{"name": "A", "layer": 9}, {"name": "B", "layer": 7}]})",
                  "{\n  \"name\": \"Gun\",\n  \"layer\": \"Player\",\n  \"components\": [{\"type\": \"X\", \"layer\": 8}],\n"
                  "  \"children\": [\n    {\"name\": \"A\", \"layer\": \"Enemy\"},\n    {\"name\": \"B\", \"layer\": 7}\n  ]\n}\n"},
             Case{"scenes/s.json", R"({"objects": [{"name": "P", "layer": 0, "children": [{"name": "C", "layer": 12}]}]})",
                  "{\"objects\": [{\"name\": \"P\", \"layer\": \"Default\", \"children\": [{\"name\": \"C\", \"layer\": \"Props\"}]}]}\n"},
             Case{"anim/a.json", R"({"layer": 8})", "{\"layer\": 8}\n"},
             Case{"prefabs/named.json", R"({"layer": "Enemy", "v": 1e2})", "{\"layer\": \"Enemy\", \"v\": 1e2}\n"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Formatted(c.text, c.path), c.expected);
    }
}

TEST_F(ContentFormatterTest, RefusesWhatTheGameCannotReadNamingTheFileAndPlace) {
    struct Case {
        std::string text;
        const char* message;
    };
    for (const Case& c : {Case{"{\n  \"a\": 1,\n  \"b\": }", "data/bad.json:3:8: not valid JSON"},
                          Case{"{\"speed\": 1e999}", "data/bad.json:1:11: cannot be read"},
                          Case{"{\"a\": 1} /* open", "data/bad.json:"}}) {
        SCOPED_TRACE(c.text);
        // A refusal must leave the output as it was, so a caller never gets half-formatted text in
        // its place.
        std::string out = "untouched", error;
        EXPECT_FALSE(ContentFormatter::Format(c.text, "data/bad.json", out, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(out, "untouched");
    }
}

// The content as it was once written (one value a line, layers as numbers, no comments), then
// formatted: every scene loads to the same dump both ways, and formatting the shipped files
// changes nothing.
class FormattedContentTest : public ContentFormatterTest {
protected:
    // Turns layer names back into numbers in place, for an object and the objects below it. It
    // descends only through "children", so a "layer" inside a component is not touched. A scene's
    // root is no object of this kind; the caller passes in the entries of its "objects" one by
    // one.
    static void NumberLayers(Json& object) {
        if (!object.is_object()) return;
        // contains comes first because operator[] on a missing key would add a null member and so
        // change the file being rewritten.
        if (object.contains("layer") && object["layer"].is_string())
            object["layer"] = LayerMask::NameToLayer(object["layer"].get<std::string>());
        if (object.contains("children"))
            for (auto& child : object["children"]) NumberLayers(child);
    }
    // Starts a new engine for each call, so nothing from an earlier scene can reach the dump. A
    // failed load is reported with its folder, and the dump is still returned for the comparison.
    static std::string SceneDump(const std::string& contentDir, const std::string& scene) {
        EngineSettings s;
        s.contentDir = contentDir;
        Engine engine(s);
        EXPECT_TRUE(engine.LoadSceneNow(scene)) << contentDir << ": " << engine.lastLoadError();
        return engine.loader().Dump();
    }
};

TEST_F(FormattedContentTest, LoadsToTheSameScenesAsTheOldStyle) {
    // Two complete content folders that differ only in how their JSON is written: the plain old
    // style, and that same old text after formatting.
    TempFolder old("gs-content"), formatted("gs-content");
    std::vector<std::string> scenes;
    const fs::path shipped = GS_CONTENT_DIR;
    for (auto& e : fs::recursive_directory_iterator(shipped)) {
        if (!e.is_regular_file()) continue;
        std::string path = fs::relative(e.path(), shipped).generic_string();
        std::string text, error;
        ASSERT_TRUE(ContentFiles::ReadText(path, text, error)) << error;
        // Other files are copied unchanged, so that a scene finds whatever it needs in either
        // folder.
        if (e.path().extension() != ".json") {
            old.Write(path, text);
            formatted.Write(path, text);
            continue;
        }
        std::string again;
        ASSERT_TRUE(ContentFormatter::Format(text, path, again, error)) << error;
        // This is the check on the shipped files themselves: formatting one must give back exactly
        // its own text. The variable is used again below for another result.
        EXPECT_EQ(again, text) << path << " is not in the content style";

        Json j;
        // Parsing drops the comments and the layout, leaving only the values for the old style to
        // be written from.
        ASSERT_TRUE(ContentFiles::ParseJson(text, path, j, error)) << error;
        // Layers are turned into numbers only in the files where the formatter names them, so the
        // step undoes just what it did.
        if (ContentFormatter::HoldsObjects(path)) {
            NumberLayers(j);
            if (j.contains("objects"))
                for (auto& o : j["objects"]) NumberLayers(o);
        }
        // An indent of one makes dump put each value on its own line.
        std::string oldText = j.dump(1);
        old.Write(path, oldText);
        // Formats the old text and not the shipped one, so the formatter has to join the lines and
        // name the layers anew; the dumps then show whether a name loads as its number did.
        ASSERT_TRUE(ContentFormatter::Format(oldText, path, again, error)) << error;
        formatted.Write(path, again);
        // scenes/build.json is the list of scenes, not a scene. The stem is the name the engine
        // loads by, so scenes/yard.json would give "yard".
        if (path.rfind("scenes/", 0) == 0 && path != "scenes/build.json") scenes.push_back(e.path().stem().string());
    }
    // Keeps the test from passing without having compared any scenes.
    ASSERT_GE(scenes.size(), 3u);
    // A second loop, because a scene may use prefabs and data that are written only after it in
    // the first.
    for (auto& scene : scenes) {
        SCOPED_TRACE(scene);
        std::string before = SceneDump(old.path(), scene);
        // Two empty dumps would be equal as well, so the first must hold at least one line break.
        EXPECT_NE(before.find("\n"), std::string::npos);
        EXPECT_EQ(SceneDump(formatted.path(), scene), before);
    }
    // The engines were given the temporary folders as content, and those are removed when this
    // test ends, so the root goes back to the shipped content.
    ContentFiles::SetRoot(GS_CONTENT_DIR);
}
} // namespace
