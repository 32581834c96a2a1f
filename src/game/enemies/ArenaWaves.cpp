/*
 * Turns key presses into waves and clears away the dead. Update maps a key to a kind index;
 * Release checks it and deals waveSize enemies over the spawn points in turn, using PlaceAround
 * for the position and SpawnOne for the object. While the component is enabled, RemoveEnemy hears
 * the kill event, takes the enemy off the active list and schedules its destruction. nextPoint_
 * and usedAtPoint_ outlast a wave, so the next one goes on where the last stopped.
 */
#include "game/enemies/ArenaWaves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/enemies/Enemy.h"
#include "platform/Input.h"
#include "platform/Navigation.h"

// The event is static and outlives this component, so OnDisable must take the listener off again.
void ArenaWaves::OnEnable() { Enemy::OnKillEnemy.AddListener(this, &ArenaWaves::RemoveEnemy); }

void ArenaWaves::OnDisable() { Enemy::OnKillEnemy.RemoveListener(this, &ArenaWaves::RemoveEnemy); }

void ArenaWaves::Update() {
    if (!enemyList) return;
    // Kinds have only the digits 1 to 9; a later kind needs a direct call of Release or a mixed
    // wave long enough to reach it.
    int kinds = std::min(9, static_cast<int>(enemyList->Enemies.size()));
    for (int i = 0; i < kinds; ++i) {
        std::string n = std::to_string(i + 1);
        if (Input::GetKeyDown(n) || VirtualInput::GetButtonDown("Wave" + n)) Release(i);
    }
    if (Input::GetKeyDown("0") || VirtualInput::GetButtonDown("WaveAll")) Release(-1);
}

void ArenaWaves::Release(int kindIndex) {
    if (!enemyList || enemyList->Enemies.empty()) {
        Debug::LogError("ArenaWaves on \"" + gameObject().Path() + "\": enemyList is not set; no wave");
        return;
    }
    int kinds = static_cast<int>(enemyList->Enemies.size());
    if (kindIndex >= kinds || kindIndex < -1) {
        Debug::LogError("ArenaWaves on \"" + gameObject().Path() + "\": the catalogue has no kind " +
                        std::to_string(kindIndex) + " (it holds " + std::to_string(kinds) + ")");
        return;
    }
    std::vector<Transform*> points;
    for (auto& p : spawnPoints)
        if (p) points.push_back(p.Get());
    if (points.empty()) {
        Debug::LogError("ArenaWaves on \"" + gameObject().Path() + "\": spawnPoints is empty; no wave");
        return;
    }
    if (usedAtPoint_.size() < points.size()) usedAtPoint_.resize(points.size(), 0);
    for (int i = 0; i < waveSize; ++i) {
        // With 4 points and a wave of 6 the first wave uses points 0, 1, 2, 3, 0, 1 and the next
        // begins at 2.
        size_t p = static_cast<size_t>(nextPoint_++ % static_cast<int>(points.size()));
        int kind = kindIndex >= 0 ? kindIndex : i % kinds;
        // Each point's enemies spiral out from it, wave after wave, so no two share a spot.
        SpawnOne(kind, PlaceAround(points[p]->position(), usedAtPoint_[p]++ % 40), points[p]->rotation());
    }
}

Vector3 ArenaWaves::PlaceAround(const Vector3& centre, int index) const {
    // A sunflower spiral keeps the enemies of one point apart without a pattern.
    float angle = static_cast<float>(index) * 2.39996f;
    // The root keeps the density even as the spiral grows: with spread 1.5, index 4 lies 3 m out
    // and index 9 lies 4.5 m out.
    float r = spread * std::sqrt(static_cast<float>(index));
    Vector3 p = centre + Vector3(r * std::cos(angle), 0, r * std::sin(angle));
    NavMeshHit hit;
    // Index 0 has radius 0 and stays exactly on the point. Others snap to the navigation mesh, or
    // keep the computed position when none is near.
    if (r > 0 && NavMesh::SamplePosition(p, hit, spread * 2)) return hit.position;
    return index == 0 ? centre : p;
}

GameObject* ArenaWaves::SpawnOne(int kindIndex, const Vector3& at, const Quaternion& facing) {
    const auto& card = enemyList->Enemies[static_cast<size_t>(kindIndex)];
    const Prefab* prefab = nullptr;
    // The first template that is set wins, across all fire types; empty entries are passed over.
    for (const auto& group : card->EnemyInfo.FireType)
        for (const auto& p : group._Prefab)
            if (!prefab && p) prefab = p.get();
    if (!prefab) {
        Debug::LogError("ArenaWaves: the card " + card->assetPath + " has no object template");
        return nullptr;
    }
    GameObject* enemy = Instantiate(*prefab, at, facing);
    if (enemy) activeEnemies_.push_back(enemy);
    return enemy;
}

void ArenaWaves::RemoveEnemy(GameObject* enemy) {
    auto it = std::find_if(activeEnemies_.begin(), activeEnemies_.end(), [&](const Ref<GameObject>& e) { return e == enemy; });
    if (it == activeEnemies_.end()) return;   // not one of this arena's
    // Off the list at once, though the object stays for removeDelay; a repeated event for the same
    // enemy therefore finds nothing and schedules no second destruction.
    activeEnemies_.erase(it);
    Destroy(enemy, removeDelay);
}
