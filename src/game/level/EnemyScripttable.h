#pragma once
// An enemy card: one kind of enemy and the object templates the spawner may create for it,
// grouped by attack type. Read-only data, loaded from content/data/enemies/*.json.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Scene.h"

class EnemyScripttable {
public:
    // The kind of enemy. The waves ask for kinds too, and the level data knows this type as
    // LevelObjectives::_killType (an alias); it lives here so the level data can depend on the
    // enemy cards and not the other way round. Its names appear in the HUD's kill counter.
    enum class _killType : int32_t {
        Any = 0,   // in a wave: no kind filter
        SmallZombies = 1,
        BigZombies = 2,
        SpiderZombies = 3,
        ScorpionZombies = 4,
        ZombieBoss = 5,
    };

    enum class _unitType : int32_t {
        Any = 0,          // in a wave: no unit filter
        GroundUnit = 1,   // walking enemy
        FlyingUnit = 2,   // flying enemy
    };

    enum class _attackType : int32_t {
        Bullets = 0,
        Rockets = 1,
    };

    // One group of templates of the kind, all with the same attack type.
    struct PrefabData {
        _attackType AttackType = _attackType::Bullets;
        std::vector<Asset<Prefab>> _Prefab;   // enemy root templates, by content path

        GS_RECORD(EnemyScripttable::PrefabData, AttackType, _Prefab)
    };

    struct EnemyData {
        std::string name;                       // the author's label; nothing reads it
        _killType MyType = _killType::Any;
        _unitType UnitType = _unitType::Any;
        std::vector<PrefabData> FireType;       // template groups, in order

        GS_RECORD(EnemyScripttable::EnemyData, name, MyType, UnitType, FireType)
    };

    EnemyData EnemyInfo;
    std::string assetPath;   // the card's content path, set by LoadAsset

    static Asset<EnemyScripttable> LoadAsset(const std::string& path, std::string& error);
    // Refuses an empty template slot: it would be drawn like any other and create nothing.
    static void CheckAsset(const EnemyScripttable& card, LoadContext& ctx);

    GS_RECORD(EnemyScripttable, EnemyInfo)
};

GS_ENUM_NAMES(EnemyScripttable::_killType, Any, SmallZombies, BigZombies, SpiderZombies, ScorpionZombies, ZombieBoss)
GS_ENUM_NAMES(EnemyScripttable::_unitType, Any, GroundUnit, FlyingUnit)
GS_ENUM_NAMES(EnemyScripttable::_attackType, Bullets, Rockets)
