#pragma once
// The zombie arena's wave release: a number key (or the virtual-input button "Wave" + number)
// sends a wave of the catalogue's kind at that place (1 for the first kind), 0 (or "WaveAll") a
// wave of every kind in turn. The enemies appear around the spawn points, one point after the
// other; each dead one is removed a while after its kill event, as the level's spawner does.
#include <vector>

#include "game/level/EnemyList.h"
#include "platform/Scene.h"

class ArenaWaves : public Behaviour {
public:
    Asset<EnemyList> enemyList;              // the catalogue ("data/enemies.json")
    std::vector<Ref<Transform>> spawnPoints; // where waves appear, in turn
    int waveSize = 6;                        // enemies per wave [>= 1]
    float removeDelay = 3;                   // a dead enemy goes this long after its kill event [s]
    float spread = 1.5f;                     // room between the enemies of one point [m]

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A wave of the kind at `kindIndex` in the catalogue (0 for the first); -1 mixes every kind.
    void Release(int kindIndex);
    // One enemy of a kind at a point; nullptr (with a message) when the kind has no template.
    GameObject* SpawnOne(int kindIndex, const Vector3& at, const Quaternion& facing);
    const std::vector<Ref<GameObject>>& activeEnemies() const { return activeEnemies_; }

    GS_METHODS(ArenaWaves, Release)
    GS_FIELDS(ArenaWaves, enemyList, spawnPoints, waveSize, removeDelay, spread)

private:
    void RemoveEnemy(GameObject* enemy);
    Vector3 PlaceAround(const Vector3& centre, int index) const;
    std::vector<Ref<GameObject>> activeEnemies_;
    int nextPoint_ = 0;
    std::vector<int> usedAtPoint_;   // enemies placed around each point so far
};
