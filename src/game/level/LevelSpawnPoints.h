#pragma once
// A level template's points for waves that appear near the player. The register lives in the
// level scene and cannot name points of a template created later, so the template hands its own
// points to the scene's register (GameManager::SpawnPointRegister) when it is created, and takes
// them back when it goes.
#include <vector>

#include "platform/Scene.h"

class LevelSpawnPoints : public Behaviour {
public:
    std::vector<Ref<Transform>> spawnPoint;   // added to the register, in order

    void OnEnable() override;
    void OnDisable() override;

    GS_FIELDS(LevelSpawnPoints, spawnPoint)
};
