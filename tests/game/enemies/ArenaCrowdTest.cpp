// Fifty zombies of four kinds released in the arena chase a player who walks a circuit and
// shoots: every one of them comes, none that has seen the player is ever stuck (more than 5 s
// without attacking and without getting nearer to the player along the navigation mesh), and
// they never pile up on one another.
#include "game/enemies/ArenaWaves.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyLevel.h"

namespace {

class ArenaCrowdTest : public EnemyLevel {
protected:
    void SetUp() override {
        EnemyLevel::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("arena"));
        player = GameObject::Find("Player");
        ASSERT_TRUE(player);
        health = player->GetComponent<Health>() ? player->GetComponent<Health>() : player->AddComponent<Health>();
        health->health = 1e9f;
        waves = FindObjectOfType<ArenaWaves>();
        ASSERT_TRUE(waves);
    }
    // The path length from `from` to `to` on the navigation mesh; straight when there is none.
    float PathLength(const Vector3& from, const Vector3& to) {
        if (NavMesh::CalculatePath(from, to, path) && !path.corners.empty()) return path.Length();
        return glm::length(to - from);
    }
    static bool Attacking(EnemyAI* ai) {
        using B = EnemyBehaviorList;
        B b = ai->enemyBehContrl->CurrentBehavior;
        return ai->attackDetection->attack || b == B::Attack1 || b == B::Attack2 || b == B::Attack3 ||
               b == B::DistanceAttack || b == B::Shout || b == B::GetHit;
    }
    NavMeshPath path;
    ArenaWaves* waves = nullptr;
};

TEST_F(ArenaCrowdTest, AFiftyZombieWaveHasNoZombieStuckAndNoPileUp) {
    waves->waveSize = 10;
    for (int kind : {0, 0, 2, 1, 3}) waves->Release(kind);   // walkers, spiders, brutes, scorpions
    ASSERT_EQ(waves->activeEnemies().size(), 50u);

    // The player walks a 14 m square round the middle at 2.5 m/s and fires at the nearest
    // zombie in sight three times a second.
    const Vector3 corners[] = {{-7, 0, -7}, {7, 0, -7}, {7, 0, 7}, {-7, 0, 7}};
    Vector3 at = corners[0];
    int leg = 1;
    struct Watch {
        Ref<GameObject> enemy;
        EnemyAI* ai;
        Vector3 last;
        float stuckFor = 0;   // seconds without attacking or getting half a metre nearer
        float gained = 0;     // nearer along the mesh since the last reset [m]
        bool attacked = false;
    };
    std::vector<Watch> watched;
    for (auto& e : waves->activeEnemies())
        watched.push_back({e, e->GetComponent<EnemyAI>(), e->transform().position()});
    float worstStuck = 0, closestPair = 1e9f;
    std::string worstWho;
    int kills = 0;
    int token = Enemy::OnKillEnemy.AddListener([&](GameObject*) { ++kills; });
    const int steps = 3000;   // 60 s
    for (int step = 1; step <= steps; ++step) {
        Vector3 to = corners[leg];
        Vector3 d = to - at;
        if (glm::length(d) < 0.05f) leg = (leg + 1) % 4;
        else at += d / glm::length(d) * std::min(glm::length(d), 2.5f * 0.02f);
        player->transform().SetPosition(at);
        engine->Step(0.02f);
        Vector3 eye = at + Vector3(0, 1.5f, 0);
        if (step % 17 == 0) {
            GameObject* target = nullptr;
            float best = 14;
            for (auto& w : watched)
                if (w.enemy && w.ai->enmHealth->health > 0 && PlayerDistance(w.enemy.Get()) < best) {
                    best = PlayerDistance(w.enemy.Get());
                    target = w.enemy.Get();
                }
            if (target) Shoot(eye, target->GetComponent<Enemy>()->meshRenderer->transform().position(), 34);
        }
        for (auto& w : watched)
            w.attacked = w.attacked || (w.enemy && w.ai->enmHealth->health > 0 && Attacking(w.ai));
        if (step % 10 == 0) {   // pile-ups: two living bodies on one spot
            for (size_t i = 0; i < watched.size(); ++i)
                for (size_t j = i + 1; j < watched.size(); ++j) {
                    auto &a = watched[i], &b = watched[j];
                    if (!a.enemy || !b.enemy || a.ai->enmHealth->health <= 0 || b.ai->enmHealth->health <= 0) continue;
                    float room = a.ai->navAgent->radius + b.ai->navAgent->radius;
                    closestPair = std::min(closestPair, Flat(a.enemy->transform().position(), b.enemy->transform().position()) / room);
                }
        }
        if (step % 50 != 0) continue;
        // Once a second: did each living zombie attack, or get nearer to where the player is now?
        for (auto& w : watched) {
            if (!w.enemy || w.ai->enmHealth->health <= 0 || !w.ai->playerVisible()) continue;
            Vector3 now = w.enemy->transform().position();
            float progress = PathLength(w.last, at) - PathLength(now, at);
            // Slow kinds and long ways round count as long as they add up to half a metre.
            w.gained += std::max(progress, 0.0f);
            if (w.attacked || w.gained > 0.5f) {
                w.stuckFor = 0;
                w.gained = 0;
            } else {
                w.stuckFor += 1;
            }
            if (w.stuckFor > worstStuck) {
                worstStuck = w.stuckFor;
                worstWho = w.enemy->name + " near (" + std::to_string(now.x) + ", " + std::to_string(now.z) + ")";
            }
            w.last = now;
            w.attacked = false;
        }
    }
    Enemy::OnKillEnemy.RemoveListener(token);
    for (auto& w : watched) {
        if (w.enemy && w.ai->enmHealth->health > 0) {
            EXPECT_TRUE(w.ai->playerVisible()) << w.enemy->name << " never came";
        }
    }
    EXPECT_LE(worstStuck, 5) << "stuck the longest: " << worstWho;
    EXPECT_GT(closestPair, 0.5f) << "two zombies closer than half their room";
    EXPECT_GT(kills, 10) << "the fight went on: zombies reached the player's fire";
}

} // namespace
