#pragma once
// The level data of one group of levels: for every level its objectives, each with the story
// lines shown before it and the waves of enemies it calls. Read-only at run time; the level
// manager copies what it changes. Loaded from content/data/levels/*.json.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/EnemyScripttable.h"
#include "platform/Fields.h"

class ObjectiveInfo;   // below

class LevelObjectives {
public:
    enum class _objType : int32_t {
        Destination = 0,   // reach a destination object; waves are called on the way
        KillObj = 1,       // kill the enemies of every wave
    };

    // The kind of enemy a wave asks for; the same type as an enemy card's kind.
    using _killType = EnemyScripttable::_killType;

    enum class _spawnLoc : int32_t {
        GivenTransforms = 0,   // the level manager's positions for this wave number
        NearPlayer = 1,        // the registered spawn points over walkable ground
    };

    enum class _spawnOrder : int32_t {
        Random = 0,
        Linear = 1,
    };

    struct _cutScene {
        std::vector<std::string> StoryText;   // lines shown one after another before the objective

        GS_RECORD(LevelObjectives::_cutScene, StoryText)
    };

    // Which catalogue templates a wave draws from.
    struct _enemyDatas {
        _killType KillType = _killType::Any;                                         // Any: filter by UnitType instead
        EnemyScripttable::_unitType UnitType = EnemyScripttable::_unitType::Any;       // read only when KillType is Any
        EnemyScripttable::_attackType AttackType = EnemyScripttable::_attackType::Bullets;   // the template group taken

        GS_RECORD(LevelObjectives::_enemyDatas, KillType, UnitType, AttackType)
    };

    struct _spawnDatas {
        int SpawnAmount = 0;        // created at the wave's start; the most alive at once
        int KillAmount = 0;         // kills that end the wave; kills past SpawnAmount are replaced
        int ProgressToSpawn = 100;  // destination objectives: percent of the way at which the wave comes [0, 100]
        int SpawnHeight = 60;       // enemies start this many units below their spawn position
        _spawnLoc SpawnLoc = _spawnLoc::GivenTransforms;
        _spawnOrder SpawnOrder = _spawnOrder::Random;   // kept in the data; the position set's order is used
        bool SpawnIndexLoop = false;                    // kept in the data; nothing reads it
        bool SpawnAheadOfPlayer = false;                // kept in the data; nothing reads it

        GS_RECORD(LevelObjectives::_spawnDatas, SpawnAmount, KillAmount, ProgressToSpawn, SpawnHeight, SpawnLoc,
                  SpawnOrder, SpawnIndexLoop, SpawnAheadOfPlayer)
    };

    struct _wave {
        _enemyDatas EnemyData;   // which enemies
        _spawnDatas SpawnData;   // how many, where and when

        const _enemyDatas& GetEnemyData() const { return EnemyData; }
        const _spawnDatas& GetSpawnData() const { return SpawnData; }

        GS_RECORD(LevelObjectives::_wave, EnemyData, SpawnData)
    };

    struct _objective {
        _objType ObjType = _objType::Destination;
        _cutScene ObjStory;
        std::vector<_wave> Wave;   // in order; may be empty for a destination objective

        GS_RECORD(LevelObjectives::_objective, ObjType, ObjStory, Wave)
    };

    std::vector<ObjectiveInfo> LevelsObjects;   // entry i is level number i + 1
    std::string assetPath;                      // the file's content path, set by LoadAsset

    // Reads the file; data that would leave a level stuck (a kill objective without waves, a
    // wave that can never end) loads, with a warning naming the file and the field.
    static Asset<LevelObjectives> LoadAsset(const std::string& path, std::string& error);

    GS_RECORD(LevelObjectives, LevelsObjects)
};

GS_ENUM_NAMES(LevelObjectives::_objType, Destination, KillObj)
GS_ENUM_NAMES(LevelObjectives::_spawnLoc, GivenTransforms, NearPlayer)
GS_ENUM_NAMES(LevelObjectives::_spawnOrder, Random, Linear)

// One level of the level data: its objectives, played in order. It lives here because it and
// LevelObjectives hold each other: its list is of LevelObjectives' objective record, and the
// level data is a list of it.
class ObjectiveInfo {
public:
    std::string Name;                                  // the author's label; nothing reads it
    std::vector<LevelObjectives::_objective> Objective;

    GS_RECORD(ObjectiveInfo, Name, Objective)
};
