// Every kind from its own template and card: it notices the player, chases, attacks (a melee
// touch, a spit, or both), takes extra damage by hit zone, dies once, dissolves and is removed.
#include "game/enemies/ArenaWaves.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAttack.h"
#include "game/enemies/EnemyFireAttack.h"
#include "game/enemies/EnemyLevel.h"

namespace {

using B = EnemyBehaviorList;

struct Kind {
    const char* file;
    int index;        // in the catalogue
    bool melee;       // hurts by touch
    bool ranged;      // hurts by spit
};

std::string NameOf(const testing::TestParamInfo<Kind>& info) { return info.param.file; }

class EnemyKindsTest : public EnemyLevel, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        EnemyLevel::SetUp();
        BuildLevel(80, {0, 0, 0});
        auto* arenaObject = GameObject::Create("Arena");
        arena = arenaObject->AddComponent<ArenaWaves>();
        std::string error;
        arena->enemyList = EnemyList::LoadAsset("data/enemies.json", error);
        ASSERT_TRUE(arena->enemyList) << error;
        token = Enemy::OnKillEnemy.AddListener([this](GameObject* go) { kills.push_back(go); });
    }
    void TearDown() override {
        Enemy::OnKillEnemy.RemoveListener(token);
        EnemyLevel::TearDown();
    }
    // The kind at `distance` metres along +Z, facing the player at the origin.
    GameObject* SpawnKind(float distance) {
        GameObject* e = arena->SpawnOne(GetParam().index, {0, 0, distance}, Math::Euler(0, 180, 0));
        EXPECT_TRUE(e);
        if (e) ai = e->GetComponent<EnemyAI>();
        return e;
    }
    B Behavior() const { return ai->enemyBehContrl->CurrentBehavior; }
    static bool IsAttack(B b) {
        return b == B::Attack1 || b == B::Attack2 || b == B::Attack3 || b == B::DistanceAttack || b == B::Shout;
    }

    ArenaWaves* arena = nullptr;
    EnemyAI* ai = nullptr;
    int token = 0;
    std::vector<GameObject*> kills;
};

TEST_P(EnemyKindsTest, TheCardAndTemplateDescribeTheKind) {
    const auto& card = arena->enemyList->Enemies[static_cast<size_t>(GetParam().index)];
    EXPECT_EQ(card->EnemyInfo.FireType.at(0)._Prefab.at(0)->assetPath, std::string("prefabs/enemies/") + GetParam().file + ".json");
    GameObject* e = SpawnKind(30);
    ASSERT_TRUE(e);
    // Every zone is a hit zone of this enemy and goes off at its death.
    auto* health = e->GetComponent<EnemyHealth>();
    auto zones = e->GetComponentsInChildren<EnemyDamage>();
    ASSERT_GE(zones.size(), 3u);
    ASSERT_EQ(health->colliderList.size(), zones.size());
    for (auto* z : zones) {
        SCOPED_TRACE(z->gameObject().Path());
        EXPECT_TRUE(z->CompareTag("HitedEnemy"));
        EXPECT_EQ(z->Health.Get(), health);
        EXPECT_EQ(z->enemyAI.Get(), ai);
        EXPECT_TRUE(z->GetComponent<Collider>());
    }
    // The behaviour table names only states of its controller, and every behaviour it chooses has a row.
    Steps(1);
    auto* control = ai->enemyBehContrl.Get();
    const AnimatorController& controller = *control->animator->controller;
    for (auto& row : control->behList) {
        EXPECT_GE(controller.FindState(row.animationName), 0) << row.animationName;
        EXPECT_GE(controller.FindParameter(row.triggerName), 0) << row.triggerName;
    }
    auto hasRow = [&](B b) {
        return std::any_of(control->behList.begin(), control->behList.end(), [&](auto& r) { return r.Behavior == b; });
    };
    for (B b : ai->attackList) EXPECT_TRUE(hasRow(b));
    for (B b : {B::Idle, B::IdleOther, B::Walk, B::Run, B::GetHit, B::Shout, B::Dead}) EXPECT_TRUE(hasRow(b));
    for (auto& name : ai->AnimationBlock) EXPECT_GE(controller.FindState(name), 0) << name;
    // A state that ends by itself hands over to Idle at least a frame before its second play
    // would begin; still current then, it would pull its own behaviour back and play again.
    for (auto& state : controller.states)
        for (auto& t : state.transitions) {
            if (!t.hasExitTime || !t.conditions.empty()) continue;
            float fadeEnd = t.exitTime + t.duration * state.speed / state.length();
            EXPECT_LT(fadeEnd, 1 - 0.02f * state.speed / state.length()) << state.name;
        }
}

TEST_P(EnemyKindsTest, NoticesThePlayerChasesAndAttacks) {
    GameObject* e = SpawnKind(36);
    ASSERT_TRUE(e);
    float sight = e->GetComponent<SphereCollider>()->radius;   // the sight zone, on the root
    ASSERT_LT(sight, 36);
    Vector3 start = e->transform().position();
    Run(2);
    EXPECT_FALSE(ai->playerVisible());
    EXPECT_LT(Flat(e->transform().position(), start), 0.05f) << "unaware, it stays";
    // The player walks into its sight.
    player->transform().SetPosition({0, 0, 36 - sight + 3});
    Steps(2);
    ASSERT_TRUE(ai->playerVisible());
    float before = PlayerDistance(e);
    bool moved = false, attacked = false;
    float startHealth = health->health;
    RunUntil(20, [&] {
        moved = moved || Behavior() == B::Walk || Behavior() == B::Run;
        attacked = attacked || (IsAttack(Behavior()) && ai->attackDetection->attack);
        return attacked && health->health < startHealth;
    });
    EXPECT_TRUE(moved);
    EXPECT_TRUE(attacked);
    EXPECT_LT(PlayerDistance(e), before - 2);
    EXPECT_LT(health->health, startHealth) << "its attack reached the player";
}

TEST_P(EnemyKindsTest, ItsAttacksHurtByTouchOrBySpitAsItsKindDoes) {
    GameObject* e = SpawnKind(8);
    ASSERT_TRUE(e);
    // Touches take 1000 and each spit drop 1 here, so the damage tells them apart.
    auto touches = e->GetComponentsInChildren<EnemyAttack>();
    auto spits = e->GetComponentsInChildren<EnemyFireAttack>();
    EXPECT_EQ(!touches.empty(), GetParam().melee);
    EXPECT_EQ(!spits.empty(), GetParam().ranged);
    for (auto* t : touches) t->Damage = 1000;
    for (auto* f : spits) f->Damage = 1;
    float last = health->health;
    bool touched = false, spat = false;
    RunUntil(30, [&] {
        int taken = static_cast<int>(last - health->health);
        last = health->health;
        touched = touched || taken >= 1000;
        spat = spat || taken % 1000 > 0;
        return touched == GetParam().melee && spat == GetParam().ranged;
    });
    EXPECT_EQ(touched, GetParam().melee);
    EXPECT_EQ(spat, GetParam().ranged);
}

TEST_P(EnemyKindsTest, HitZonesAddTheirDamageTheKillRaisesOneEventThenItDissolvesAndGoes) {
    GameObject* e = SpawnKind(6);
    ASSERT_TRUE(e);
    Ref<GameObject> alive = e;
    player->transform().SetPosition({0, 0, 4});
    Steps(2);
    auto* health = e->GetComponent<EnemyHealth>();
    // A shot at each zone takes the gun's damage and the zone's own.
    for (auto* zone : e->GetComponentsInChildren<EnemyDamage>()) {
        SCOPED_TRACE(zone->gameObject().Path());
        int before = health->health;
        zone->SetDamage(1);
        EXPECT_EQ(health->health, before - 1 - zone->damage);
        EXPECT_TRUE(ai->Hited);
    }
    // A ray from inside the player at the body finds a hit zone, as a gun's does.
    Vector3 body = e->GetComponent<Enemy>()->meshRenderer->transform().position();
    int before = health->health;
    EXPECT_TRUE(Shoot({0, body.y, 4}, body, 20));
    EXPECT_LT(health->health, before - 19);
    // Far more hits than it can take, in one step: one kill event.
    for (int i = 0; i < 30; ++i) e->GetComponentsInChildren<EnemyDamage>()[0]->SetDamage(500);
    Steps(2);
    ASSERT_EQ(kills.size(), 1u);
    // Dead from now on (an idle cycle that is just starting may hold the old behaviour a moment).
    EXPECT_TRUE(RunUntil(0.3f, [&] { return Behavior() == B::Dead; }));
    EXPECT_EQ(kills[0], e);
    Run(1.2f);
    float cutoff = e->GetComponent<Enemy>()->meshRenderer->material->GetFloat("_Cutoff");
    EXPECT_GT(cutoff, 0.5f) << "dissolving";
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_TRUE(alive);
    Run(1.9f);
    EXPECT_FALSE(alive) << "removed three seconds after its kill";
    EXPECT_EQ(kills.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyKindsTest,
                         testing::Values(Kind{"walker", 0, true, false}, Kind{"brute", 1, true, false},
                                         Kind{"spider", 2, true, false}, Kind{"scorpion", 3, false, true},
                                         Kind{"boss", 4, true, true}, Kind{"flier", 5, true, false}),
                         NameOf);

} // namespace
