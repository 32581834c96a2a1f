/*
 * Turns a wave's data into enemies in the scene. SpawnNewWave copies the spawn data, picks the
 * position set, rebuilds the template pool and then starts a routine that calls SpawnEnemy once
 * per enemy, after a wait. SpawnEnemy draws a template and a position and records the new object
 * in ActiveEnemies, from which RemoveEnemy takes it when the kill event fires. They share
 * SpawnData, wavePoses and EnemyPrefabs, so a SpawnEnemy call from elsewhere uses what the latest
 * wave left there.
 */
#include "game/level/EnemyInstiate.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "game/level/LvLManager.h"
#include "game/level/SpawnpointRegister.h"
#include "game/levelflow/CamerasController.h"
#include "game/levelflow/GameManager.h"

Ref<EnemyInstiate> EnemyInstiate::Instance;

void EnemyInstiate::Awake() { Instance = this; }

void EnemyInstiate::OnEnable() { Enemy::OnKillEnemy.AddListener(this, &EnemyInstiate::RemoveEnemy); }

void EnemyInstiate::OnDisable() { Enemy::OnKillEnemy.RemoveListener(this, &EnemyInstiate::RemoveEnemy); }

namespace {
// Without a game manager, holder or register this does nothing, and SpawnPosLocations stays as it
// was.
void RefreshRegister() {
    if (GameManager::Instance && GameManager::Instance->SpawnPointRegister)
        if (auto* reg = GameManager::Instance->SpawnPointRegister->GetComponent<SpawnpointRegister>())
            reg->ToggleObjectOnWalkableGround();
}
} // namespace

void EnemyInstiate::SpawnNewWave(const LevelObjectives::_wave& Wave, const ::WavePoses& WavePoses) {
    RefreshRegister();
    SpawnData = Wave.SpawnData;
    if (SpawnData.SpawnLoc == LevelObjectives::_spawnLoc::NearPlayer) {
        // The order stays that of the last wave at given positions; the positions are the live register.
        wavePoses.SpawnPos = SpawnPosLocations;
        // The focus is the spawner itself, which SpawnEnemy moves onto the player, so it follows
        // the player through the wave.
        SpawnPointCollectivePos = &transform();
    } else {
        wavePoses.SpawnOrder = WavePoses.SpawnOrder;
        wavePoses.SpawnPos = WavePoses.SpawnPos;
        SpawnPointCollectivePos = LvLManager::Instance ? LvLManager::Instance->WaveCamTransform : Ref<Transform>();
    }
    CurrentSpawnIndex = 0;
    CreateEnemyPrefabList(Wave.EnemyData);
    // Started last, because the routine reads the spawn data, positions and pool set above.
    StartRoutine(SpawnWaveRoutine(LvLManager::Instance ? LvLManager::Instance->SpawnWait : 0));
}

void EnemyInstiate::CreateEnemyPrefabList(const LevelObjectives::_enemyDatas& EnemyData) {
    // Cleared before the catalogue check, so a missing catalogue leaves an empty pool, which
    // SpawnEnemy reports, and not the previous wave's templates.
    EnemyPrefabs.clear();
    if (!My_EnemyList) {
        Debug::LogError("EnemyInstiate on \"" + gameObject().Path() + "\": My_EnemyList is not set; no enemy can be created");
        return;
    }
    using K = LevelObjectives::_killType;
    using U = EnemyScripttable::_unitType;
    for (const auto& card : My_EnemyList->Enemies) {
        if (!card) continue;
        const auto& info = card->EnemyInfo;
        // A set KillType decides alone: BigZombies with FlyingUnit still takes every BigZombies
        // card, whatever its unit type.
        bool selected = EnemyData.KillType != K::Any
                            ? EnemyData.KillType == info.MyType
                            : (EnemyData.UnitType == U::Any || EnemyData.UnitType == info.UnitType);
        if (selected) CheckAttackTypeAndAdd(*card, EnemyData.AttackType);
    }
}

// Appends one pool entry per template, so a card's share of the draw grows with its templates: a
// card with three and a card with one give a pool of four, drawn 3 to 1. A card without a matching
// group adds nothing.
void EnemyInstiate::CheckAttackTypeAndAdd(const EnemyScripttable& Enemy, EnemyScripttable::_attackType AttackType) {
    for (const auto& group : Enemy.EnemyInfo.FireType)
        if (group.AttackType == AttackType)
            for (const auto& prefab : group._Prefab) EnemyPrefabs.push_back(prefab);
}

// The wait comes before each enemy, the first included: with w = 2 and three enemies they are due
// after waits totalling 2, 4 and 6. A failed spawn still uses up its turn.
Routine EnemyInstiate::SpawnWaveRoutine(float w) {
    for (int i = 0; i < SpawnData.SpawnAmount; ++i) {
        co_await Wait(w);
        SpawnEnemy(false);
        if (i != 0) continue;
        CamerasController* cams = CamerasController::Instance.Get();
        if (!cams || !LvLManager::Instance) continue;
        if (LvLManager::Instance->isDestType()) {
            Ref<Transform> first = !ActiveEnemies.empty() && ActiveEnemies.front() ? &ActiveEnemies.front()->transform()
                                                                                      : nullptr;
            // Run by the camera controller and not awaited, so spawning goes on during the
            // cutscene. The first argument is the oldest enemy still listed, or null when the list
            // is empty.
            cams->StartRoutine(cams->WaveCutScene(first, SpawnPointCollectivePos, SpawnPointPos));
        } else {
            cams->StartRoutine(cams->WavekillCutScene(LvLManager::Instance->KillCut));
        }
    }
}

void EnemyInstiate::SpawnEnemy(bool) {
    if (GameManager::Instance && GameManager::Instance->FPP_Player)
        transform().SetPosition(GameManager::Instance->FPP_Player->transform().position());
    if (SpawnData.SpawnLoc == LevelObjectives::_spawnLoc::NearPlayer) {
        // The points round the player moved with it: the ones that now stand over a wall or past the
        // map's edge are left out, or a zombie would be created where nobody can reach it and the wave
        // would never end. The register checked at the wave's start knew the player's old place.
        RefreshRegister();
        wavePoses.SpawnPos = SpawnPosLocations;
    }
    if (EnemyPrefabs.empty() || !EnemyPrefabs.front()) {
        Debug::LogError("EnemyInstiate: the wave's filter selects no enemy template in the catalogue; nothing is created");
        return;
    }
    const Asset<Prefab>& t = EnemyPrefabs[Random::Range(0, static_cast<int>(EnemyPrefabs.size()))];
    Transform* p = nullptr;
    const int count = static_cast<int>(wavePoses.SpawnPos.size());
    if (wavePoses.SpawnOrder == LevelObjectives::_spawnOrder::Linear) {
        if (count == 0) {
            Debug::LogError("EnemyInstiate: the wave's position set has no positions; nothing is created");
            return;
        }
        // The remainder wraps round the set: with three positions, indexes 0, 1, 2, 3 give
        // positions 0, 1, 2, 0.
        p = wavePoses.SpawnPos[CurrentSpawnIndex % count].Get();
        CurrentSpawnIndex += 1;
    } else {
        int N = count > 0 ? count : static_cast<int>(SpawnPosLocations1.size());
        if (N == 0) {
            Debug::LogError("EnemyInstiate: neither the wave's position set nor SpawnPosLocations1 has a position; "
                            "nothing is created");
            return;
        }
        // The top of the range is left out, so with two or more positions the last is never used.
        int r = Random::Range(1, N);
        CurrentSpawnIndex = r;
        p = count > 0 ? wavePoses.SpawnPos[r - 1].Get() : SpawnPosLocations1[r - 1].Get();
    }
    if (!p) {
        Debug::LogError("EnemyInstiate: a spawn position of the wave names no object; nothing is created");
        return;
    }
    SpawnPointPos = p;
    Vector3 at = p->position();
    // SpawnHeight counts downwards: a position at height 2 with 60 puts the enemy at -58.
    at.y -= static_cast<float>(SpawnData.SpawnHeight);
    if (GameObject* enemy = Instantiate(*t, at, p->localRotation())) ActiveEnemies.push_back(enemy);
}

// Only forgets the enemies; their objects stay in the scene.
void EnemyInstiate::RemoveAllEnemies() { ActiveEnemies.clear(); }

// The entry leaves the list at once, while the object is destroyed after a delay of 3. An enemy
// that was not listed is destroyed too.
void EnemyInstiate::RemoveEnemy(GameObject* G) {
    Debug::Log("RemoveEnemy");
    auto it = std::find_if(ActiveEnemies.begin(), ActiveEnemies.end(), [G](const Ref<GameObject>& e) { return e == G; });
    if (it != ActiveEnemies.end()) ActiveEnemies.erase(it);
    if (G) Destroy(G, 3);
}
