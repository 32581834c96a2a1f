/*
 * Writes a tiny game level as JSON text, builds it in a test engine and gives tests short helpers
 * to drive it. StartLevel puts the enemy and level data on disk, starts the engine, sets the level
 * choice and instantiates the scene, then keeps pointers to the level manager and the spawner. The
 * other helpers work through those pointers or through object paths below the level's root. The
 * free functions and the constant at the end produce JSON pieces that fit StartLevel's text
 * parameters.
 */
#pragma once
// A small level built from data: a player, the game manager, the HUD's objective panel and kill
// line, the victory flow, the spawner with a two-kind catalogue, three spawn positions, one
// destination and the level manager. Enemies die by raising the kill event, as a real enemy does.
#include <map>
#include <string>

#include "game/enemies/Enemy.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/TypeWriterEffect1.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

class LevelFixture : public EngineFixture {
protected:
    // `levels` is the LevelsObjects list of the level data; `waves` the level manager's position sets.
    void StartLevel(const std::string& levels, const std::string& waves, int mode = 1, int levelNumber = 1,
                    const std::string& extraLvL = "") {
        // The data files come before the engine start and the scene, since the scene refers to the
        // enemy list and the level data by path.
        WriteFile("prefabs/small.json", R"({ "name": "Small", "tag": "Enemy" })");
        WriteFile("prefabs/big.json", R"({ "name": "Big", "tag": "Enemy" })");
        WriteFile("prefabs/big_rocket.json", R"({ "name": "BigRocket", "tag": "Enemy" })");
        WriteFile("prefabs/bat.json", R"({ "name": "Bat", "tag": "Enemy" })");
        WriteFile("data/enemies/small.json", R"({ "EnemyInfo": { "MyType": "SmallZombies", "UnitType": "GroundUnit",
            "FireType": [ { "AttackType": "Bullets", "_Prefab": ["prefabs/small.json"] } ] } })");
        // The one kind here with two attack types, each with its own prefab, so a test can tell by
        // the spawned object's name which attack was picked.
        WriteFile("data/enemies/big.json", R"({ "EnemyInfo": { "MyType": "BigZombies", "UnitType": "FlyingUnit",
            "FireType": [ { "AttackType": "Bullets", "_Prefab": ["prefabs/big.json"] },
                          { "AttackType": "Rockets", "_Prefab": ["prefabs/big_rocket.json"] } ] } })");
        WriteFile("data/enemies/bat.json", R"({ "EnemyInfo": { "MyType": "SpiderZombies", "UnitType": "FlyingUnit",
            "FireType": [ { "AttackType": "Bullets", "_Prefab": ["prefabs/bat.json"] } ] } })");
        WriteFile("data/enemies/list.json",
                  R"({ "Enemies": ["data/enemies/small.json", "data/enemies/big.json", "data/enemies/bat.json"] })");
        // The text is spliced in as it stands, so `levels` must be a complete JSON array, such as
        // the result of OneLevel.
        WriteFile("data/levels/test.json", R"({ "LevelsObjects": )" + levels + "}");
        StartEngine({"prefs"}, TempDir());
        // The choice is set before the scene is built, so components already find it when they are
        // created. The chapter is fixed at 1; only mode and level number vary.
        LevelChoice::Current() = LevelChoice{.currentModeSelect = mode, .currentChapter = 1, .currentLevel = levelNumber};
        // `waves` must be a whole JSON value, while `extraLvL` lands right after it inside the
        // LvLManager object. It must therefore be empty or start with a comma, as in `, "Key": 1`.
        std::string json = R"({ "name": "Level", "children": [
            { "name": "Player", "tag": "Player" },
            { "name": "Reg", "components": [ { "type": "SpawnpointRegister" } ] },
            { "name": "GameManager", "components": [ { "type": "GameManager", "FPP_Player": "Player",
                                                       "SpawnPointRegister": "Reg" } ] },
            { "name": "HUD", "components": [ { "type": "UIManager", "ObjectivePanel": "HUD/Objective",
                  "W_MZombiesKillTxT": "HUD/KillText", "Fade_Image": "HUD/Fade", "GameTimer": "HUD/Timer" } ],
              "children": [
                { "name": "Objective", "active": false, "components": [ { "type": "TypeWriterEffect1",
                      "StoryText": "HUD/Objective/Story", "_Nextbtn": "HUD/Objective/Next", "_Skipbtn": "HUD/Objective/Skip" } ],
                  "children": [ { "name": "Story", "components": [ { "type": "Text" } ] },
                                { "name": "Next", "active": false }, { "name": "Skip", "active": false } ] },
                { "name": "KillText", "active": false, "components": [ { "type": "Text" } ] },
                { "name": "Fade", "active": false },
                { "name": "Timer", "active": false } ] },
            { "name": "Chapters", "components": [ { "type": "ChaptersScripts" } ] },
            { "name": "Spawner", "components": [ { "type": "EnemyInstiate", "My_EnemyList": "data/enemies/list.json",
                                                   "SpawnPosLocations1": ["Fixed0", "Fixed1"] } ] },
            { "name": "Spawn0", "position": [10, 0, 0] },
            { "name": "Spawn1", "position": [0, 0, 10] },
            { "name": "Spawn2", "position": [-10, 0, 0] },
            { "name": "Spawn3", "position": [0, 0, -10] },
            { "name": "Fixed0", "position": [5, 5, 5] },
            { "name": "Fixed1", "position": [6, 6, 6] },
            { "name": "Focus", "position": [0, 1, 0] },
            { "name": "Dest", "active": false, "position": [0, 0, 100] },
            { "name": "Dest2", "active": false, "position": [100, 0, 0] },
            { "name": "Start", "active": false },
            { "name": "PlayerStart", "position": [0, 0, 0], "rotation": [0, 90, 0] },
            { "name": "LvL", "components": [ { "type": "LvLManager", "_levelObjective": "data/levels/test.json",
                  "PlayerSpawnPoint": "PlayerStart", "SpawnWait": 0.5, "WaveCamTransform": "Focus",
                  "Destination": ["Dest", "Dest2"], "OnLevelStart": "Start", "LevelPrize": 100, "GemsPrize": 10,
                  "waves": )" + waves + extraLvL + " } ] } ] }";
        // The prefab is parsed from the string in memory; the path only labels it, and no such
        // file is written here.
        level = Instantiate(Prefab{"tests/level.json", Json::parse(json)});
        // A failed ASSERT leaves StartLevel but not the calling test, and the pointers below then
        // stay null.
        ASSERT_TRUE(level);
        lvl = LvLManager::Instance.Get();
        spawner = EnemyInstiate::Instance.Get();
        ASSERT_TRUE(lvl && spawner);
    }
    void TearDown() override {
        // Time scale and level choice are global, so they are put back here to keep one test from
        // changing the next.
        Time::timeScale = 1;
        LevelChoice::Current().Reset();
        EngineFixture::TearDown();
    }
    // The path starts below the root, as in "HUD/KillText", and must name an existing object
    // because the result is dereferenced unchecked.
    Transform& Child(const char* path) { return *level->transform().Find(path); }
    GameObject& Obj(const char* path) { return Child(path).gameObject(); }
    // Reads the text whether or not the line is shown; visibility needs its own check through Obj.
    std::string KillLine() { return Obj("HUD/KillText").GetComponent<Text>()->text; }
    // Runs frames for `seconds` of game time.
    void Run(float seconds, float dt = 0.02f) { Steps(static_cast<int>(seconds / dt + 0.5f), dt); }
    // The first frame, the story's delayed call, and the dialogue closed at once.
    void OpenObjective() {
        // At the default step this is 0.1 / 0.02 = 5 frames.
        Run(0.1f);
        ASSERT_TRUE(Obj("HUD/Objective").activeSelf()) << "the objective's story is shown";
        // Calls the level manager directly instead of pressing the dialogue's buttons, so the
        // typing need not finish.
        lvl->ActivateObj();
    }
    // The enemies the spawner created so far (they stay listed until a wave ends).
    int Alive() { return static_cast<int>(spawner->ActiveEnemies.size()); }
    // Raises the kill event `n` times, each time for the enemy at the front of the list. Entries
    // stay listed after a kill, so Kill(2) may report the same enemy twice: it counts events, not
    // distinct enemies.
    void Kill(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Checked on each round because a kill that ends the wave can empty the list halfway
            // through.
            ASSERT_FALSE(spawner->ActiveEnemies.empty()) << "an enemy to kill";
            Enemy::OnKillEnemy.Invoke(spawner->ActiveEnemies.front().Get());
        }
    }

    // Plain pointers that own nothing, null until StartLevel has succeeded.
    GameObject* level = nullptr;
    LvLManager* lvl = nullptr;
    EnemyInstiate* spawner = nullptr;
};

// A level data list of one level with the given objectives.
inline std::string OneLevel(const std::string& objectives) { return R"([ { "Name": "L", "Objective": )" + objectives + "} ]"; }

// Returns one objective as a JSON object, without array brackets. The two amounts are independent:
// KillObjective(5, 3) spawns five and asks for three kills. `extraWave` follows the first wave
// inside the array, so it must start with a comma when given.
inline std::string KillObjective(int spawn, int kill, const std::string& extraWave = "") {
    return R"({ "ObjType": "KillObj", "ObjStory": { "StoryText": ["Hi", "Go!"] }, "Wave": [
        { "EnemyData": { "KillType": "SmallZombies" }, "SpawnData": { "SpawnAmount": )" +
           std::to_string(spawn) + R"(, "KillAmount": )" + std::to_string(kill) + R"(, "SpawnHeight": 0 } } )" +
           extraWave + "] }";
}

// Three identical position sets for the `waves` parameter. Spawn3 exists in the scene but is in
// none of them.
inline const char* kLinearWaves = R"([ { "SpawnOrder": "Linear", "SpawnPos": ["Spawn0", "Spawn1", "Spawn2"] },
                                      { "SpawnOrder": "Linear", "SpawnPos": ["Spawn0", "Spawn1", "Spawn2"] },
                                      { "SpawnOrder": "Linear", "SpawnPos": ["Spawn0", "Spawn1", "Spawn2"] } ])";
