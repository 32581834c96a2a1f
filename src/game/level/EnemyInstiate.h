#pragma once
// Creates the enemies of each wave: a pool of templates from the catalogue by the wave's
// filter, a set of spawn positions by the wave's location kind, the wave's first enemies one
// after another (starting the wave cutscene with the first), single replacements on request,
// and the list of enemies created and not yet removed.
#include <vector>

#include "game/level/EnemyList.h"
#include "game/level/LevelObjectives.h"
#include "game/level/WavePoses.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

class EnemyInstiate : public Behaviour {
public:
    static Ref<EnemyInstiate> Instance;

    Asset<EnemyList> My_EnemyList;                   // the enemy catalogue
    std::vector<Ref<Transform>> SpawnPosLocations1;  // fixed positions for random order when the set is empty
    std::vector<Ref<Transform>> SpawnPosLocations;   // registered spawn points over walkable ground
    std::vector<Asset<Prefab>> EnemyPrefabs;         // the current wave's template pool
    std::vector<Ref<GameObject>> ActiveEnemies;      // created and not yet removed
    LevelObjectives::_spawnDatas SpawnData;          // the current wave's spawn data
    WavePoses wavePoses;                 // the position set in use
    Ref<Transform> SpawnPointPos;                    // the spawn position picked last
    Ref<Transform> SpawnPointCollectivePos;          // the wave's focus point, for the wave cutscene
    int CurrentSpawnIndex = 0;                       // linear: next index; random: number picked last

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnNewWave(const LevelObjectives::_wave& Wave, const WavePoses& WavePoses);
    void CreateEnemyPrefabList(const LevelObjectives::_enemyDatas& EnemyData);
    void CheckAttackTypeAndAdd(const EnemyScripttable& Enemy, EnemyScripttable::_attackType AttackType);
    void SpawnEnemy(bool implse);
    void RemoveAllEnemies();
    void RemoveEnemy(GameObject* G);

    GS_FIELDS(EnemyInstiate, My_EnemyList, SpawnPosLocations1, SpawnPosLocations, ActiveEnemies, SpawnData, wavePoses,
              SpawnPointPos, SpawnPointCollectivePos, CurrentSpawnIndex)

private:
    Routine SpawnWaveRoutine(float w);
};
