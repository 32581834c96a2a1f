// The level kit: every piece under prefabs/kit/ builds without a load error, stays small enough
// for the frame budget, and whatever of it is solid also shapes the navigation mesh; a level that
// names a piece that is not there refuses to load, naming its file and the missing piece.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

namespace {

class LevelKitTest : public EngineFixture {
protected:
    static std::vector<std::string> KitPieces() {
        std::vector<std::string> out;
        std::filesystem::path root = std::filesystem::path(GS_CONTENT_DIR);
        for (auto& e : std::filesystem::recursive_directory_iterator(root / "prefabs/kit"))
            if (e.path().extension() == ".json") out.push_back(std::filesystem::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Triangles the piece would draw at full detail.
    static size_t Triangles(GameObject& go) {
        size_t n = 0;
        for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>(true))
            if (const Mesh* m = r->sharedMesh()) n += m->triangles.size() / 3;
        return n;
    }
};

TEST_F(LevelKitTest, EveryPieceBuildsCheaplyAndWhatBlocksShapesTheNavigationMesh) {
    StartEngine({"prefs"});
    std::vector<std::string> pieces = KitPieces();
    ASSERT_GE(pieces.size(), 40u) << "the kit went missing";
    for (const std::string& path : pieces) {
        SCOPED_TRACE(path);
        LogCapture log;
        std::string error;
        auto prefab = Prefab::LoadAsset(path, error);
        ASSERT_TRUE(prefab) << error;
        GameObject* go = Instantiate(*prefab);
        ASSERT_TRUE(go);
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        EXPECT_LE(Triangles(*go), 1200u) << "a single piece this heavy would eat a level's budget";
        EXPECT_GT(Triangles(*go), 0u) << "a piece nobody sees";
        // A solid collider that is not under a navigation source would let zombies path through it.
        for (Collider* c : go->GetComponentsInChildren<Collider>(true)) {
            if (c->isTrigger || c->gameObject().GetComponent<Rigidbody>()) continue;
            bool sourced = false;
            for (Transform* t = &c->transform(); t && !sourced; t = t->parent())
                sourced = t->gameObject().GetComponent<NavMeshSource>() != nullptr;
            EXPECT_TRUE(sourced) << c->gameObject().Path() << " blocks the player but not the zombies' paths";
        }
        Destroy(go);
        engine->Step(0.02f);
    }
}

TEST_F(LevelKitTest, ALevelNamingAMissingPieceRefusesToLoadAndSaysWhichFileAndPiece) {
    TempFolder content;
    content.Write("prefabs/kit/walls/wall.json", R"({"name": "Wall", "components": [{"type": "BoxCollider"}]})");
    content.Write("prefabs/levels/yard.json", R"({"name": "Yard", "children": [
        {"prefab": "prefabs/kit/walls/wall.json", "position": [0, 0, 5], "rotation": [0, 90, 0]},
        {"name": "Gate", "prefab": "prefabs/kit/walls/gaet.json", "position": [4, 0, 5]}]})");
    StartEngine({"prefs"}, content.path());
    std::string error;
    auto yard = Prefab::LoadAsset("prefabs/levels/yard.json", error);
    ASSERT_TRUE(yard) << error;
    LogCapture log;
    EXPECT_EQ(Instantiate(*yard), nullptr);
    bool named = false;
    for (const LogLine& line : log.Lines())
        named = named || (line.text.find("prefabs/levels/yard.json") != std::string::npos &&
                          line.text.find("prefabs/kit/walls/gaet.json") != std::string::npos);
    EXPECT_TRUE(named) << "the message names the level file and the missing piece";
}

TEST_F(LevelKitTest, APiecePlacedWithATurnStandsWhereTheLevelPutIt) {
    TempFolder content;
    content.Write("prefabs/kit/walls/wall.json",
                  R"({"name": "Wall", "children": [{"name": "End", "position": [5, 0, 0]}]})");
    content.Write("prefabs/levels/yard.json", R"({"name": "Yard", "children": [
        {"name": "North", "prefab": "prefabs/kit/walls/wall.json", "position": [0, 0, 10], "rotation": [0, 90, 0]}]})");
    StartEngine({"prefs"}, content.path());
    std::string error;
    auto yard = Prefab::LoadAsset("prefabs/levels/yard.json", error);
    ASSERT_TRUE(yard) << error;
    GameObject* go = Instantiate(*yard);
    ASSERT_TRUE(go);
    Transform* end = go->transform().Find("North/End");
    ASSERT_TRUE(end) << "the level's name for the piece replaces the template's";
    // Turned a quarter to the right, the wall's +X end points along -Z.
    EXPECT_NEAR(end->position().x, 0, 1e-4);
    EXPECT_NEAR(end->position().z, 5, 1e-4);
}

}  // namespace
