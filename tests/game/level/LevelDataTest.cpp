// The level data and the enemy catalogue as the level manager and the spawner receive them.
// LevelObjectives.h comes first on purpose: it must stand alone.
#include "game/level/LevelObjectives.h"

#include <functional>
#include <map>

#include "game/level/EnemyList.h"
#include "game/level/EnemyScripttable.h"
#include "support/EngineFixture.h"

namespace {

using LO = LevelObjectives;
using EST = EnemyScripttable;

// For tests that read files: each writes its own content folder and loads through the engine. The
// defaults and enumeration numbers need no files, so they are plain tests outside this fixture.
class LevelDataTest : public EngineFixture {
protected:
    // A content folder of the given files; the engine reads from it.
    void Content(const std::map<std::string, std::string>& files) {
        // The files are written before the engine starts on the folder, so they are all in place
        // whatever it reads at start.
        for (auto& [path, text] : files) WriteFile(path, text);
        StartEngine({"none"}, TempDir());
    }
};

// What a record holds after reading an object without any of its fields, written back.
template <class T>
Json DefaultsFromEmptyObject() {
    // The record begins with the defaults of its own members, and reading an empty object must
    // leave them alone. Writing it back turns the whole record into one Json value, so a single
    // comparison covers all its fields. ctx.ok() also shows that a missing field is not an error.
    T record;
    LoadContext ctx;
    ctx.file = "test";
    T::StaticType().ReadFields(&record, Json::object(), ctx, {});
    EXPECT_TRUE(ctx.ok());
    SaveContext save;
    return T::StaticType().WriteFields(&record, save);
}

TEST(LevelDataDefaults, MissingFieldsKeepTheDefaults) {
    struct Case {
        const char* type;
        Json actual;
        const char* expected;
    };
    // Each expected text spells out the whole record, so a new field or a changed default in a
    // type must be entered here too. Note that KillType and UnitType default to Any but AttackType
    // to Bullets: a filter that leaves the attack out asks for bullets, not for every attack. The
    // defaults of _enemyDatas and _spawnDatas appear again inside _wave, which shows that nesting
    // does not change them.
    const Case cases[] = {
        {"LevelObjectives", DefaultsFromEmptyObject<LO>(), R"({"LevelsObjects":[]})"},
        {"ObjectiveInfo", DefaultsFromEmptyObject<ObjectiveInfo>(), R"({"Name":"","Objective":[]})"},
        {"_objective", DefaultsFromEmptyObject<LO::_objective>(),
         R"({"ObjType":"Destination","ObjStory":{"StoryText":[]},"Wave":[]})"},
        {"_cutScene", DefaultsFromEmptyObject<LO::_cutScene>(), R"({"StoryText":[]})"},
        {"_enemyDatas", DefaultsFromEmptyObject<LO::_enemyDatas>(),
         R"({"KillType":"Any","UnitType":"Any","AttackType":"Bullets"})"},
        // A new spawn record: ProgressToSpawn 100 and SpawnHeight 60, all else zero or false.
        {"_spawnDatas", DefaultsFromEmptyObject<LO::_spawnDatas>(),
         R"({"SpawnAmount":0,"KillAmount":0,"ProgressToSpawn":100,"SpawnHeight":60,"SpawnLoc":"GivenTransforms",
             "SpawnOrder":"Random","SpawnIndexLoop":false,"SpawnAheadOfPlayer":false})"},
        {"_wave", DefaultsFromEmptyObject<LO::_wave>(),
         R"({"EnemyData":{"KillType":"Any","UnitType":"Any","AttackType":"Bullets"},
             "SpawnData":{"SpawnAmount":0,"KillAmount":0,"ProgressToSpawn":100,"SpawnHeight":60,
                          "SpawnLoc":"GivenTransforms","SpawnOrder":"Random","SpawnIndexLoop":false,
                          "SpawnAheadOfPlayer":false}})"},
        {"EnemyList", DefaultsFromEmptyObject<EnemyList>(), R"({"Enemies":[]})"},
        {"EnemyScripttable", DefaultsFromEmptyObject<EST>(),
         R"({"EnemyInfo":{"name":"","MyType":"Any","UnitType":"Any","FireType":[]}})"},
        {"EnemyData", DefaultsFromEmptyObject<EST::EnemyData>(), R"({"name":"","MyType":"Any","UnitType":"Any","FireType":[]})"},
        {"PrefabData", DefaultsFromEmptyObject<EST::PrefabData>(), R"({"AttackType":"Bullets","_Prefab":[]})"},
    };
    // The expected text is parsed before it is compared, so the line breaks and indentation in the
    // table do not matter.
    for (auto& c : cases) EXPECT_EQ(c.actual, Json::parse(c.expected)) << c.type;
}

TEST(LevelDataDefaults, EnumerationValuesAreTheAuthoredNumbers) {
    // The data may give a value by number, so the numbers are part of the format.
    EXPECT_EQ(static_cast<int>(LO::_objType::KillObj), 1);
    // Checking high values guards the ones before them as well: an enumerator inserted ahead of
    // ZombieBoss would move it from 5 to 6, and data files that say 5 would silently mean another
    // kind.
    EXPECT_EQ(static_cast<int>(LO::_killType::ZombieBoss), 5);
    EXPECT_EQ(static_cast<int>(LO::_killType::ScorpionZombies), 4);
    EXPECT_EQ(static_cast<int>(LO::_spawnLoc::NearPlayer), 1);
    EXPECT_EQ(static_cast<int>(LO::_spawnOrder::Linear), 1);
    EXPECT_EQ(static_cast<int>(EST::_unitType::FlyingUnit), 2);
    EXPECT_EQ(static_cast<int>(EST::_attackType::Rockets), 1);
}

// Two levels that use every enumeration by name, a value given by number and a wave that
// leaves most fields to their defaults.
const char* kLevels = R"({
  // career chapter 1
  "LevelsObjects": [
    { "Name": "Level 1",
      "Objective": [
        { "ObjType": "Destination",
          "ObjStory": { "StoryText": ["The gate is open.", "Get to the chapel."] },
          "Wave": [
            { "EnemyData": { "KillType": "SmallZombies", "UnitType": "GroundUnit", "AttackType": "Bullets" },
              "SpawnData": { "SpawnAmount": 3, "KillAmount": 5, "ProgressToSpawn": 50, "SpawnHeight": 0,
                             "SpawnLoc": "NearPlayer", "SpawnOrder": "Linear", "SpawnIndexLoop": true,
                             "SpawnAheadOfPlayer": true } },
            { "EnemyData": { "KillType": "Any", "UnitType": "FlyingUnit", "AttackType": "Rockets" },
              "SpawnData": { "SpawnAmount": 2, "KillAmount": 2, "SpawnLoc": "GivenTransforms", "SpawnOrder": "Random" } }
          ] },
        { "ObjType": "KillObj",
          "ObjStory": { "StoryText": ["Hold the chapel."] },
          "Wave": [
            { "EnemyData": { "KillType": "BigZombies" }, "SpawnData": { "SpawnAmount": 1, "KillAmount": 1 } },
            { "EnemyData": { "KillType": "SpiderZombies" }, "SpawnData": { "SpawnAmount": 4, "KillAmount": 8 } },
            { "EnemyData": { "KillType": "ScorpionZombies" }, "SpawnData": { "SpawnAmount": 2, "KillAmount": 2 } },
            { "EnemyData": { "KillType": "ZombieBoss", "UnitType": "Any" }, "SpawnData": { "SpawnAmount": 1, "KillAmount": 1 } }
          ] }
      ] },
    { "Name": "Level 2",
      "Objective": [
        { "ObjType": 1, "Wave": [ { "EnemyData": { "KillType": 2 }, "SpawnData": { "SpawnAmount": 6, "KillAmount": 6 } } ] }
      ] }
  ]
})";

TEST_F(LevelDataTest, ReadsAWholeLevelFileWithEveryEnumerationByName) {
    Content({{"data/levels/chapter1.json", kLevels}});
    // Created after Content, so messages from the engine's start are not counted, only those of
    // the load.
    LogCapture log;
    std::string error;
    // kLevels contains a // line, so this load also shows that data files may carry comments.
    Asset<LO> data = LO::LoadAsset("data/levels/chapter1.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->assetPath, "data/levels/chapter1.json");
    EXPECT_TRUE(log.Lines().empty()) << "valid data loads without warnings";
    // Sizes are asserted before the elements are indexed: a short list then ends the test with a
    // clear message instead of reading past the end.
    ASSERT_EQ(data->LevelsObjects.size(), 2u);

    const ObjectiveInfo& level1 = data->LevelsObjects[0];
    EXPECT_EQ(level1.Name, "Level 1");
    ASSERT_EQ(level1.Objective.size(), 2u);

    const LO::_objective& walk = level1.Objective[0];
    EXPECT_EQ(walk.ObjType, LO::_objType::Destination);
    EXPECT_EQ(walk.ObjStory.StoryText, (std::vector<std::string>{"The gate is open.", "Get to the chapel."}));
    ASSERT_EQ(walk.Wave.size(), 2u);
    // The first wave is read through GetEnemyData and GetSpawnData, the second through the members
    // themselves, so both ways in are covered.
    const LO::_enemyDatas& e0 = walk.Wave[0].GetEnemyData();
    EXPECT_EQ(e0.KillType, LO::_killType::SmallZombies);
    EXPECT_EQ(e0.UnitType, EST::_unitType::GroundUnit);
    EXPECT_EQ(e0.AttackType, EST::_attackType::Bullets);
    const LO::_spawnDatas& s0 = walk.Wave[0].GetSpawnData();
    // Each spawn value of this wave differs from its default (3 against 0, 50 against 100, height
    // 0 against 60, true against false), so a field that was not read cannot pass unnoticed. The
    // height matters most: a written 0 must not be taken for a missing value.
    EXPECT_EQ(s0.SpawnAmount, 3);
    EXPECT_EQ(s0.KillAmount, 5);
    EXPECT_EQ(s0.ProgressToSpawn, 50);
    EXPECT_EQ(s0.SpawnHeight, 0);
    EXPECT_EQ(s0.SpawnLoc, LO::_spawnLoc::NearPlayer);
    EXPECT_EQ(s0.SpawnOrder, LO::_spawnOrder::Linear);
    EXPECT_TRUE(s0.SpawnIndexLoop);
    EXPECT_TRUE(s0.SpawnAheadOfPlayer);

    // This wave gives only part of its spawn data. The fields it leaves out must come from the
    // record's defaults, 100 and 60, and not from the wave before it in the list, which has 50 and
    // 0.
    const LO::_wave& w1 = walk.Wave[1];
    EXPECT_EQ(w1.EnemyData.KillType, LO::_killType::Any);
    EXPECT_EQ(w1.EnemyData.UnitType, EST::_unitType::FlyingUnit);
    EXPECT_EQ(w1.EnemyData.AttackType, EST::_attackType::Rockets);
    EXPECT_EQ(w1.SpawnData.SpawnLoc, LO::_spawnLoc::GivenTransforms);
    EXPECT_EQ(w1.SpawnData.SpawnOrder, LO::_spawnOrder::Random);
    EXPECT_EQ(w1.SpawnData.ProgressToSpawn, 100) << "a field left out of a list entry keeps its default";
    EXPECT_EQ(w1.SpawnData.SpawnHeight, 60);
    EXPECT_FALSE(w1.SpawnData.SpawnIndexLoop);

    const LO::_objective& hold = level1.Objective[1];
    EXPECT_EQ(hold.ObjType, LO::_objType::KillObj);
    // Collected into one list so that a single comparison checks the order too: waves keep the
    // order of the file. With Any and SmallZombies from the first objective, these four complete
    // the kinds that the file gives by name.
    std::vector<LO::_killType> kinds;
    for (auto& w : hold.Wave) kinds.push_back(w.EnemyData.KillType);
    EXPECT_EQ(kinds, (std::vector<LO::_killType>{LO::_killType::BigZombies, LO::_killType::SpiderZombies,
                                                 LO::_killType::ScorpionZombies, LO::_killType::ZombieBoss}));
    EXPECT_EQ(hold.Wave[3].EnemyData.UnitType, EST::_unitType::Any);

    // Level 2 gives its enumerations by number.
    const LO::_objective& level2 = data->LevelsObjects[1].Objective.at(0);
    EXPECT_EQ(level2.ObjType, LO::_objType::KillObj);
    EXPECT_EQ(level2.Wave.at(0).EnemyData.KillType, LO::_killType::BigZombies);
    EXPECT_TRUE(level2.ObjStory.StoryText.empty());
}

TEST_F(LevelDataTest, WrittenLevelDataReadsBackTheSame) {
    Content({{"data/levels/chapter1.json", kLevels}});
    std::string error;
    Asset<LO> data = LO::LoadAsset("data/levels/chapter1.json", error);
    ASSERT_TRUE(data) << error;
    SaveContext save;
    // The first writing cannot be compared with kLevels itself: it adds the fields that were left
    // to their defaults and turns numbers into names. Level 2's ObjType was read as 1 and is
    // written as "KillObj". The test therefore writes, reads that back and writes again; the two
    // written forms must agree.
    Json written = LO::StaticType().WriteFields(data.get(), save);
    EXPECT_EQ(written["LevelsObjects"][1]["Objective"][0]["ObjType"], "KillObj") << "enumerations are written by name";
    // Written while the engine is already running; the load that follows must find a file added to
    // the content folder after the start.
    WriteFile("data/levels/copy.json", written.dump(2));
    Asset<LO> copy = LO::LoadAsset("data/levels/copy.json", error);
    ASSERT_TRUE(copy) << error;
    // The comparison is between the written fields, so the two assets may differ in their path,
    // chapter1.json against copy.json.
    EXPECT_EQ(LO::StaticType().WriteFields(copy.get(), save), written);
}

TEST_F(LevelDataTest, ReadsTheEnemyCatalogueWithItsCardsAndTemplates) {
    // Three levels that refer to each other by content path: the catalogue names the cards, and
    // the cards name the object templates. Loading the catalogue alone must bring in all of them.
    // The walker has two groups, one of them with two templates, and the bat's group leaves out
    // its attack type.
    Content({
        {"prefabs/enemies/walker.json", R"({"name":"Walker"})"},
        {"prefabs/enemies/walker_fat.json", R"({"name":"FatWalker"})"},
        {"prefabs/enemies/spitter.json", R"({"name":"Spitter"})"},
        {"prefabs/enemies/bat.json", R"({"name":"Bat"})"},
        {"data/enemies/walker.json", R"({"EnemyInfo":{"name":"Walker","MyType":"SmallZombies","UnitType":"GroundUnit",
            "FireType":[{"AttackType":"Bullets","_Prefab":["prefabs/enemies/walker.json","prefabs/enemies/walker_fat.json"]},
                        {"AttackType":"Rockets","_Prefab":["prefabs/enemies/spitter.json"]}]}})"},
        {"data/enemies/bat.json", R"({"EnemyInfo":{"name":"Bat","MyType":"BigZombies","UnitType":"FlyingUnit",
            "FireType":[{"_Prefab":["prefabs/enemies/bat.json"]}]}})"},
        {"data/enemies.json", R"({"Enemies":["data/enemies/walker.json","data/enemies/bat.json"]})"},
    });
    std::string error;
    Asset<EnemyList> list = EnemyList::LoadAsset("data/enemies.json", error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->Enemies.size(), 2u);

    const EST& walker = *list->Enemies[0];
    EXPECT_EQ(walker.assetPath, "data/enemies/walker.json");
    EXPECT_EQ(walker.EnemyInfo.name, "Walker");
    EXPECT_EQ(walker.EnemyInfo.MyType, LO::_killType::SmallZombies);
    EXPECT_EQ(walker.EnemyInfo.UnitType, EST::_unitType::GroundUnit);
    ASSERT_EQ(walker.EnemyInfo.FireType.size(), 2u);
    EXPECT_EQ(walker.EnemyInfo.FireType[0].AttackType, EST::_attackType::Bullets);
    ASSERT_EQ(walker.EnemyInfo.FireType[0]._Prefab.size(), 2u);
    EXPECT_EQ(walker.EnemyInfo.FireType[0]._Prefab[1]->assetPath, "prefabs/enemies/walker_fat.json");
    // The name in the template, FatWalker, differs from its file name, walker_fat, so it can only
    // come from the file's content and not from the path.
    EXPECT_EQ(walker.EnemyInfo.FireType[0]._Prefab[1]->root["name"], "FatWalker") << "the template itself is read";
    EXPECT_EQ(walker.EnemyInfo.FireType[1].AttackType, EST::_attackType::Rockets);

    const EST& bat = *list->Enemies[1];
    EXPECT_EQ(bat.EnemyInfo.UnitType, EST::_unitType::FlyingUnit);
    EXPECT_EQ(bat.EnemyInfo.FireType.at(0).AttackType, EST::_attackType::Bullets) << "a group's default attack type";

    // The catalogue writes its cards back as the paths it was given.
    SaveContext save;
    // Only paths may appear here. If the cards were written out in place, a saved catalogue would
    // no longer follow later changes to the card files.
    EXPECT_EQ(EnemyList::StaticType().WriteFields(list.get(), save),
              Json::parse(R"({"Enemies":["data/enemies/walker.json","data/enemies/bat.json"]})"));
}

TEST_F(LevelDataTest, LoadErrorsNameTheFileAndTheField) {
    // One row per kind of fault. The files are the whole content folder of the case, load picks
    // the asset to start from, and each expected fragment must occur somewhere in the error.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::function<bool(std::string&)> load;   // true when the asset loaded
        std::vector<std::string> expected;        // fragments of the error
    };
    // The three loaders differ in where the load starts. Starting at the catalogue shows how a
    // fault in a card is reported through it; starting at the card shows the card's own message.
    auto level = [](std::string& e) { return LO::LoadAsset("data/levels/bad.json", e) != nullptr; };
    auto enemies = [](std::string& e) { return EnemyList::LoadAsset("data/enemies.json", e) != nullptr; };
    auto card = [](std::string& e) { return EST::LoadAsset("data/enemies/walker.json", e) != nullptr; };
    // Wraps the given spawn data in the smallest level around it, so a case shows only the part
    // that is wrong. The field path of such a fault always starts with
    // LevelsObjects[0].Objective[0].Wave[0].SpawnData.
    auto oneWave = [](const char* spawnData) {
        return std::string(R"({"LevelsObjects":[{"Objective":[{"ObjType":"KillObj","Wave":[{"SpawnData":)") + spawnData +
               "}]}]}]}";
    };
    const Case cases[] = {
        {"unknown enumeration name",
         {{"data/levels/bad.json", R"({"LevelsObjects":[{"Objective":[{"ObjType":"Kill"}]}]})"}},
         level,
         {"data/levels/bad.json", "field \"LevelsObjects[0].Objective[0].ObjType\"", "\"Kill\" is not one of: Destination, KillObj"}},
        {"enumeration value outside the enumeration",
         {{"data/levels/bad.json", oneWave(R"({"SpawnAmount":1,"KillAmount":1,"SpawnLoc":5})")}},
         level,
         {"data/levels/bad.json", "LevelsObjects[0].Objective[0].Wave[0].SpawnData.SpawnLoc", "5 is not one of"}},
        {"wrong type",
         {{"data/levels/bad.json", oneWave(R"({"SpawnAmount":"three"})")}},
         level,
         {"data/levels/bad.json", "Wave[0].SpawnData.SpawnAmount", "expected an integer, got \"three\""}},
        {"unknown field",
         {{"data/levels/bad.json", oneWave(R"({"SpawnAmmount":3})")}},
         level,
         {"data/levels/bad.json", "Wave[0].SpawnData.SpawnAmmount", "LevelObjectives::_spawnDatas has no field \"SpawnAmmount\""}},
        {"story lines that are not texts",
         {{"data/levels/bad.json", R"({"LevelsObjects":[{"Objective":[{"ObjStory":{"StoryText":["ok", 7]}}]}]})"}},
         level,
         {"field \"LevelsObjects[0].Objective[0].ObjStory.StoryText[1]\"", "expected a text"}},
        {"not an object of fields",
         {{"data/levels/bad.json", "[1, 2]"}},
         level,
         {"data/levels/bad.json", "must be a JSON object"}},
        {"broken JSON",
         {{"data/levels/bad.json", "{\n  \"LevelsObjects\": [\n    {,\n"}},
         level,
         {"data/levels/bad.json:3:"}},
        {"missing file", {}, level, {"data/levels/bad.json", "file not found"}},
        {"missing enemy card",
         {{"data/enemies.json", R"({"Enemies":["data/enemies/walker.json","data/enemies/ghost.json"]})"},
          {"data/enemies/walker.json", R"({"EnemyInfo":{"MyType":"SmallZombies"}})"}},
         enemies,
         {"data/enemies.json, field \"Enemies[1]\"", "data/enemies/ghost.json: file not found"}},
        {"empty catalogue entry",
         {{"data/enemies.json", R"({"Enemies":[""]})"}},
         enemies,
         {"data/enemies.json, field \"Enemies[0]\"", "no enemy card named"}},
        {"fault inside a card",
         {{"data/enemies.json", R"({"Enemies":["data/enemies/walker.json"]})"},
          {"data/enemies/walker.json", R"({"EnemyInfo":{"MyType":"Zombie"}})"}},
         enemies,
         {"data/enemies.json, field \"Enemies[0]\"", "data/enemies/walker.json, field \"EnemyInfo.MyType\"",
          "\"Zombie\" is not one of: Any, SmallZombies"}},
        {"missing object template",
         {{"data/enemies/walker.json",
           R"({"EnemyInfo":{"FireType":[{"_Prefab":["prefabs/enemies/walker.json","prefabs/enemies/nope.json"]}]}})"},
          {"prefabs/enemies/walker.json", R"({"name":"Walker"})"}},
         card,
         {"data/enemies/walker.json, field \"EnemyInfo.FireType[0]._Prefab[1]\"", "prefabs/enemies/nope.json: file not found"}},
        {"empty template slot",
         {{"data/enemies/walker.json", R"({"EnemyInfo":{"FireType":[{"AttackType":"Rockets","_Prefab":[""]}]}})"}},
         card,
         {"data/enemies/walker.json, field \"EnemyInfo.FireType[0]._Prefab[0]\"", "no object template named"}},
        {"an inline object where a content path is expected",
         {{"data/enemies/walker.json", R"({"EnemyInfo":{"FireType":[{"_Prefab":[{"name":"Walker"}]}]}})"}},
         card,
         {"EnemyInfo.FireType[0]._Prefab[0]", "expected a content path"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Content(c.files);
        // A new string for each case, so text left from an earlier error cannot satisfy this
        // case's fragments.
        std::string error;
        EXPECT_FALSE(c.load(error));
        // Fragments, not whole messages, so the words between them can change without breaking the
        // test. The full error is printed with the fragment it lacks.
        for (auto& fragment : c.expected) EXPECT_NE(error.find(fragment), std::string::npos) << error << "\nlacks: " << fragment;
        engine.reset();   // a fresh content folder for the next case
        // The engine reading from the folder goes first, then the folder, and tempRoot last, since
        // the path is still needed for the removal. Without this, files would carry over: the
        // "missing file" case brings none of its own and would find the bad.json of the case
        // before it.
        std::filesystem::remove_all(TempDir());
        tempRoot.clear();
    }
}

TEST_F(LevelDataTest, DataThatWouldStallALevelLoadsWithWarnings) {
    // Level 0 has a kill objective without waves. In level 1 the first wave leaves KillAmount at
    // its default of 0, the second has a SpawnAmount of 0 and a progress of 150, and the third is
    // unusual but valid: 5 enemies, 3 kills, progress 0. That makes 1 + 1 + 2 + 0 = 4 warnings.
    Content({{"data/levels/stuck.json", R"({"LevelsObjects":[
        {"Objective":[{"ObjType":"KillObj"}]},
        {"Objective":[{"ObjType":"Destination","Wave":[
            {"SpawnData":{"SpawnAmount":2}},
            {"SpawnData":{"SpawnAmount":0,"KillAmount":4,"ProgressToSpawn":150}},
            {"SpawnData":{"SpawnAmount":5,"KillAmount":3,"ProgressToSpawn":0}}]},
          {"ObjType":"Destination"}]}]})"}});
    LogCapture log;
    std::string error;
    Asset<LO> data = LO::LoadAsset("data/levels/stuck.json", error);
    ASSERT_TRUE(data) << "the level still loads: " << error;
    std::vector<std::string> warnings;
    for (auto& line : log.Lines())
        if (line.level == LogLevel::Warning) warnings.push_back(line.text);
    // In the order of the file, and within a wave in the order SpawnAmount, then ProgressToSpawn.
    // The loop below compares by index, so a change in the order of the checks shows up here.
    const std::vector<std::string> expected = {
        "data/levels/stuck.json, field \"LevelsObjects[0].Objective[0].Wave\": a kill objective needs at least one wave",
        "data/levels/stuck.json, field \"LevelsObjects[1].Objective[0].Wave[0].SpawnData.KillAmount\": is 0",
        "data/levels/stuck.json, field \"LevelsObjects[1].Objective[0].Wave[1].SpawnData.SpawnAmount\": is 0",
        "data/levels/stuck.json, field \"LevelsObjects[1].Objective[0].Wave[1].SpawnData.ProgressToSpawn\": is 150",
    };
    // The count is checked first, both to guard the indexing and because it is the only check that
    // the valid wave and the last objective gave no warning.
    ASSERT_EQ(warnings.size(), expected.size()) << "fewer kills than enemies, progress 0 and a destination "
                                                   "objective without waves are fine";
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The rest
    // of each message is left open.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(warnings[i].rfind(expected[i], 0), 0u) << warnings[i];
}

// A record that points at a scene object, read from a data file, which belongs to no scene.
struct SceneBoundRecord {
    // The reference is the record's only field, so a failed load can come from nothing else in it.
    // GS_RECORD supplies the StaticType that LoadRecordFile is given below.
    Ref<GameObject> target;
    GS_RECORD(SceneBoundRecord, target)
};

TEST_F(LevelDataTest, ADataFileCannotPointIntoAScene) {
    Content({{"data/bound.json", R"({"target":"Player/Camera"})"}});
    SceneBoundRecord record;
    std::string error;
    // The load has to fail with a message. If the reference were merely left empty, a mistake in
    // the data would show up only later, where the target is used.
    EXPECT_FALSE(LoadRecordFile("data/bound.json", SceneBoundRecord::StaticType(), &record, error));
    EXPECT_NE(error.find("data/bound.json, field \"target\": reference \"Player/Camera\" to a scene object"), std::string::npos)
        << error;
    // The refused reference must not leave anything behind in the record.
    EXPECT_FALSE(record.target);
}

} // namespace
