/*
 * Times how long each chasing enemy stays around one spot and keeps the longest time. Each enemy
 * has an anchor position and start time, stored by its handle; Sample resets both when the enemy
 * moves away or is not chasing, so only an unbroken chase adds up. The record never shrinks, even
 * after the enemy gets free or is gone.
 */
#include "app/StuckWatch.h"

#include <cmath>
#include <cstdio>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyBehaviorControl.h"
#include "game/enemies/EnemyHealth.h"
#include "game/levelflow/GameManager.h"
#include "platform/Scene.h"

namespace {
// Doing something where it stands: attacking, reacting, shouting or dying.
bool Busy(EnemyBehaviorList b) {
    switch (b) {
    case EnemyBehaviorList::Attack1:
    case EnemyBehaviorList::Attack2:
    case EnemyBehaviorList::Attack3:
    case EnemyBehaviorList::DistanceAttack:
    case EnemyBehaviorList::GetHit:
    case EnemyBehaviorList::Shout:
    case EnemyBehaviorList::Dead: return true;
    default: return false;
    }
}
// Height is left out, so going up or down on the spot does not count as moving.
float Flat(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

void StuckWatch::Sample(double now) {
    if (now < nextSample_) return;
    // Counted from this frame, so a late one is not made up for: a sample at 0.7 sets the next to
    // 1.2.
    nextSample_ = now + kSampleSeconds;
    const GameObject* player = GameManager::Instance ? GameManager::Instance->FPP_Player.Get() : nullptr;
    if (!player) return;
    const Vector3 playerAt = player->transform().position();
    for (EnemyAI* ai : FindObjectsOfType<EnemyAI>()) {
        GameObject& enemy = ai->gameObject();
        const Handle h = enemy.GetHandle();
        const uint64_t key = (static_cast<uint64_t>(h.slot) << 32) | h.generation;
        const Vector3 at = enemy.transform().position();
        const EnemyHealth* health = ai->enmHealth.Get();
        const EnemyBehaviorControl* behaviour = ai->enemyBehContrl.Get();
        const bool chasing = ai->enabled() && ai->navMeshEnable && ai->playerVisible() && (!health || health->health > 0) &&
                             !(behaviour && Busy(behaviour->CurrentBehavior)) &&
                             !(ai->attackDetection && ai->attackDetection->attack) && Flat(at, playerAt) > kAtPlayerMetres;
        auto [it, added] = stands_.try_emplace(key, Stand{at, now, now});
        Stand& s = it->second;
        s.seen = now;
        // Measured from the anchor, not from the last sample, so slow progress counts too: at 0.2
        // m a sample, the third passes 0.5 m and starts a new stand.
        if (added || !chasing || Flat(at, s.at) > kMoveMetres) {
            s.at = at;
            s.since = now;
            continue;
        }
        if (now - s.since > longest_) {
            longest_ = now - s.since;
            char where[96];
            std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f)", at.x, at.y, at.z);
            longestWho_ = enemy.Path() + where;
        }
    }
    // Forget the ones that are gone.
    for (auto it = stands_.begin(); it != stands_.end();) it = it->second.seen < now ? stands_.erase(it) : std::next(it);
}
