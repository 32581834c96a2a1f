/*
 * Lends a level's own spawn points to the scene-wide register while this component is enabled.
 * OnEnable finds the register through the game manager and appends the points; OnDisable looks it
 * up again and takes the same points out. Without a register neither changes anything.
 */
#include "game/level/LevelSpawnPoints.h"

#include <algorithm>

#include "game/level/SpawnpointRegister.h"
#include "game/levelflow/GameManager.h"

namespace {
SpawnpointRegister* SceneRegister(const GameObject& self) {
    GameManager* gm = GameManager::Instance.Get();
    GameObject* holder = gm ? gm->SpawnPointRegister.Get() : nullptr;
    SpawnpointRegister* reg = holder ? holder->GetComponent<SpawnpointRegister>() : nullptr;
    if (!reg)
        Debug::LogWarning("LevelSpawnPoints on \"" + self.Path() +
                          "\": the scene has no spawn-point register (GameManager.SpawnPointRegister); "
                          "waves near the player fall back to the spawner's fixed positions");
    return reg;
}
}  // namespace

void LevelSpawnPoints::OnEnable() {
    SpawnpointRegister* reg = SceneRegister(gameObject());
    if (!reg) return;
    // Empty entries and points already registered are skipped, so enabling again adds no
    // duplicates.
    for (const Ref<Transform>& p : spawnPoint)
        if (p && std::find(reg->spawnPoint.begin(), reg->spawnPoint.end(), p) == reg->spawnPoint.end())
            reg->spawnPoint.push_back(p);
}

// Looks the register up directly and not through SceneRegister, so a missing one passes without a
// warning here.
void LevelSpawnPoints::OnDisable() {
    GameManager* gm = GameManager::Instance.Get();
    GameObject* holder = gm ? gm->SpawnPointRegister.Get() : nullptr;
    SpawnpointRegister* reg = holder ? holder->GetComponent<SpawnpointRegister>() : nullptr;
    if (!reg) return;
    auto& v = reg->spawnPoint;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const Ref<Transform>& p) {
                               // Matches against this component's own list, so other registered
                               // points stay, in their order.
                               return std::find(spawnPoint.begin(), spawnPoint.end(), p) != spawnPoint.end();
                           }),
            v.end());
}
