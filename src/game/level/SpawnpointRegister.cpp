/*
 * Rebuilds the spawner's shared position list by casting a ray down from each candidate and
 * testing the hit point against the navigation mesh. The level manager runs it before a
 * replacement enemy, and the x key runs it by hand.
 */
#include "game/level/SpawnpointRegister.h"

#include <algorithm>

#include "game/level/EnemyInstiate.h"
#include "platform/Input.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"

void SpawnpointRegister::FixedUpdate() {
    if (Input::GetKeyDown("x")) ToggleObjectOnWalkableGround();
}

void SpawnpointRegister::ToggleObjectOnWalkableGround() {
    EnemyInstiate* spawner = EnemyInstiate::Instance.Get();
    if (!spawner) {
        Debug::LogError("SpawnpointRegister on \"" + gameObject().Path() + "\": no EnemyInstiate in the scene");
        return;
    }
    auto& list = spawner->SpawnPosLocations;
    auto remove = [&list](Transform* s) {
        list.erase(std::remove_if(list.begin(), list.end(), [s](const Ref<Transform>& e) { return e == s; }), list.end());
    };
    for (const auto& point : spawnPoint) {
        Transform* S = point.Get();
        if (!S) continue;
        // Removing first keeps repeated runs from adding duplicates, and drops a point whose ray
        // no longer hits anything within 100 units.
        remove(S);
        RaycastHit hit;
        if (!Physics::Raycast(S->position(), Vector3(0, -1, 0), hit, 100)) continue;
        NavMeshHit navHit;
        if (NavMesh::SamplePosition(hit.point, navHit, 0.1f, NavMesh::AllAreas)) {
            list.push_back(S);
        } else {
            remove(S);
            Debug::Log("Spawn point is not on a NavMesh.");
        }
    }
}
