#pragma once
// The candidate spawn points for waves that appear near the player. Only the points that stand
// over walkable ground are handed to the spawner, rebuilt before every wave and replacement.
#include <vector>

#include "platform/Scene.h"

class SpawnpointRegister : public Behaviour {
public:
    std::vector<Ref<Transform>> spawnPoint;   // the candidates, in order

    void FixedUpdate() override;
    // Rebuilds EnemyInstiate::SpawnPosLocations: exactly these points over the navigation mesh, in order.
    void ToggleObjectOnWalkableGround();

    GS_METHODS(SpawnpointRegister, ToggleObjectOnWalkableGround)
    GS_FIELDS(SpawnpointRegister, spawnPoint)
};
