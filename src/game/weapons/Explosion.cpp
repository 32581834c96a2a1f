/*
 * Applies a blast at one instant from a single sphere query. Explode walks the colliders once,
 * dealing damage as it goes and collecting the distinct rigidbodies, then pushes those bodies in a
 * second pass. PlayEffect is static and separate, so a caller that wants both the visuals and the
 * damage calls both.
 */
#include "game/weapons/Explosion.h"

#include <algorithm>
#include <vector>

#include "game/enemies/EnemyDamage.h"
#include "game/player/Health.h"
#include "game/weapons/ExplosionEffectMultiplier.h"

void Explosion::PlayEffect(const Prefab* explosion, const Vector3& position) {
    if (!explosion) return;
    GameObject* effect = Instantiate(*explosion, position, Quaternion(1, 0, 0, 0));
    if (!effect) return;
    if (auto* start = effect->GetComponent<ExplosionEffectMultiplier>()) start->ExecPartSystem();
}

void Explosion::Explode(const Vector3& position) const {
    std::vector<Collider*> hits = Physics::OverlapSphere(position, radius);
    std::vector<Rigidbody*> bodies;
    for (Collider* c : hits) {
        // A body with several colliders in range is listed once; with three it would otherwise get
        // three impulses.
        if (Rigidbody* body = c->attachedRigidbody(); body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
            bodies.push_back(body);
        GameObject& go = c->gameObject();
        // An enemy with several body parts in range takes the damage once per part.
        if (go.CompareTag("HitedEnemy")) {
            if (auto* damage = go.GetComponent<EnemyDamage>()) damage->SetDamage(enemyDamage);
        }
        if (go.CompareTag("Player")) {
            if (auto* health = go.GetComponentInParent<Health>(); health && (!onlyLivingPlayer || health->health > 0))
                health->SetDamage(playerDamage);
        }
    }
    for (Rigidbody* body : bodies) body->AddExplosionForce(explosionForce, position, radius, 1, ForceMode::Impulse);
}
