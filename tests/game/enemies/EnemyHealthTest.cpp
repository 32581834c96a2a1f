// Hit points, hit zones, the death watch and the location marker, on the walker's own template.
#include "game/enemies/EnemyHealth.h"

#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyLevel.h"
#include "game/enemies/EnemyManager.h"

namespace {

// A walker from its real template stands at the origin with the player 30 units away. Tests lower
// its health through a hit zone or by writing the field, then step so that the death watch can see
// it. Kill events are collected in kills.
class EnemyHealthTest : public EnemyLevel {
protected:
    void SetUp() override {
        EnemyLevel::SetUp();
        BuildLevel(60, {0, 0, -30});
        token = Enemy::OnKillEnemy.AddListener([this](GameObject* go) { kills.push_back(go); });
        walker = Spawn("walker", {0, 0, 0});
        ASSERT_TRUE(walker);
        health = walker->GetComponent<EnemyHealth>();
        Steps(1);
    }
    void TearDown() override {
        // The event is static and outlives the fixture, and the listener holds this. Left in
        // place, it would write into a destroyed fixture on a later test's kill.
        Enemy::OnKillEnemy.RemoveListener(token);
        EnemyLevel::TearDown();
    }
    // Gives null both for a path that does not exist and for an object without a hit zone. Most
    // callers use the result unchecked, so their paths must match the template.
    EnemyDamage* Zone(const char* path) {
        Transform* t = walker->transform().Find(path);
        return t ? t->gameObject().GetComponent<EnemyDamage>() : nullptr;
    }
    int token = 0;
    std::vector<GameObject*> kills;
    GameObject* walker = nullptr;
    EnemyHealth* health = nullptr;
};

TEST_F(EnemyHealthTest, ANewComponentHasOneHundredPointsAndOneEmptySlot) {
    EnemyHealth fresh;
    EXPECT_EQ(fresh.health, 100);
    ASSERT_EQ(fresh.colliderList.size(), 1u);
    EXPECT_FALSE(fresh.colliderList[0]);
    EnemyDamage zone;
    EXPECT_EQ(zone.damage, 1);
}

TEST_F(EnemyHealthTest, EachZoneAddsItsOwnDamageToTheWeapons) {
    struct Case {
        const char* zone;
        int weapon;
        int taken;
    };
    // A gun of 20 on a zone of +1 takes 21; a grenade (100) on the body (+5) takes 105.
    for (Case c : {Case{"LegL/Leg", 20, 21}, Case{"Body/Head/Skull", 20, 50}, Case{"Body/Torso", 20, 25},
                   Case{"Body/ArmR/Arm", 7, 8}}) {
        SCOPED_TRACE(c.zone);
        // Refilled for each case so that the losses do not add up, and high enough that no hit
        // kills. The skull's own damage is 30, hence 20 + 30 = 50.
        health->health = 1000;
        ASSERT_TRUE(Zone(c.zone)) << "every limb, the head and the body are hit zones";
        EXPECT_TRUE(Zone(c.zone)->gameObject().CompareTag("HitedEnemy"));
        Zone(c.zone)->SetDamage(c.weapon);
        EXPECT_EQ(health->health, 1000 - c.taken);
    }
    health->health = 1000;
    Zone("Body/Torso")->SetDamage(100);
    EXPECT_EQ(health->health, 895) << "a grenade";
    Zone("Body/Torso")->SetDamage();
    EXPECT_EQ(health->health, 890) << "the zone's damage alone";
    // Called on the health itself, not on a zone, so nothing is added: 890 - 40 = 850.
    health->SetDamage(40);
    EXPECT_EQ(health->health, 850) << "no weapon, no reaction";
}

TEST_F(EnemyHealthTest, TwoHitsInOneStepAreBothTakenAndGiveOneReaction) {
    auto* ai = walker->GetComponent<EnemyAI>();
    Run(0.5f);   // past the start of an idle cycle, which would take the behaviour back to Idle
    // The torso takes 10 + 5 and the skull 10 + 30, which leaves 45 of 100. The walker has to
    // survive, or the next step would show its death instead of GetHit.
    Zone("Body/Torso")->SetDamage(10);
    Zone("Body/Head/Skull")->SetDamage(10);
    EXPECT_EQ(health->health, 100 - 15 - 40);
    // Hited is a flag, not a count: the second hit sets it again, and one step uses it up.
    EXPECT_TRUE(ai->Hited);
    Steps(1);
    EXPECT_FALSE(ai->Hited);
    EXPECT_EQ(walker->GetComponent<EnemyBehaviorControl>()->CurrentBehavior, EnemyBehaviorList::GetHit);
}

TEST_F(EnemyHealthTest, TheKillingHitAndMoreBeforeTheNextStepRaiseTheKillEventOnce) {
    // No step runs between the three hits, so the death has not been noticed yet and the colliders
    // are still on. The health goes to -10, -95 and -176, and the watch then finds one dead enemy.
    Zone("Body/Head/Skull")->SetDamage(80);   // 110: dead
    Zone("Body/Torso")->SetDamage(80);
    Zone("LegR/Leg")->SetDamage(80);
    EXPECT_EQ(health->health, 100 - 110 - 85 - 81) << "not clamped";
    Run(2);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0], walker);
    // Every hit zone is off: shots pass through the body now.
    for (auto& c : health->colliderList) EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(Shoot({0, 1.2f, -5}, {0, 1.2f, 0}, 20));
    Zone("Body/Torso")->SetDamage(20);   // a call that still arrives is subtracted
    Run(1);
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_TRUE(walker->GetComponent<Enemy>()->enabled());
}

TEST_F(EnemyHealthTest, AnEmptyColliderSlotIsNamedOnceAndTheOthersStillGoOff) {
    LogCapture log;
    // Put in front, the empty slot is met first, and the real colliders move up by one. That is
    // why the check below looks at index 1.
    health->colliderList.insert(health->colliderList.begin(), Ref<Collider>());
    health->health = 0;
    Run(0.5f);
    // The walker stays dead for half a second of steps, so a count of 1 also shows that the list
    // is not gone through again on each of them.
    EXPECT_EQ(log.Count("colliderList[0] names no collider"), 1);
    EXPECT_FALSE(health->colliderList[1]->enabled());
}

TEST_F(EnemyHealthTest, TheMarkerShowsForEveryEnemyOnceTheLevelAsksAndNeverHides) {
    GameObject* second = Spawn("walker", {4, 0, 0});
    Steps(1);
    auto marker = [](GameObject* e) { return e->transform().Find("Marker")->gameObject().activeSelf(); };
    Run(0.5f);
    EXPECT_FALSE(marker(walker));
    // The second walker is already dead when the level asks for markers, which shows that the
    // marker does not depend on being alive.
    second->GetComponent<EnemyHealth>()->health = -5;   // one dead, one alive
    GameManager::Instance->Mark_EnemyLoc = true;
    Steps(1);
    EXPECT_TRUE(marker(walker));
    EXPECT_TRUE(marker(second));
    GameManager::Instance->Mark_EnemyLoc = false;
    Run(0.5f);
    EXPECT_TRUE(marker(walker)) << "nothing hides it again";
}

TEST_F(EnemyHealthTest, DeadTheBodyDissolvesOverThreeSeconds) {
    // Writing the field is enough to kill: the death is found by looking at the health on a step,
    // not inside SetDamage.
    health->health = 0;
    Steps(2);   // the death is seen, then the death's first frame
    ASSERT_EQ(kills.size(), 1u);
    auto* body = walker->transform().Find("Body/Torso")->gameObject().GetComponent<MeshRenderer>();
    auto* head = walker->transform().Find("Body/Head/Skull")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_TRUE(walker->transform().Find("DeathEffect")->gameObject().activeSelf());
    Run(1.5f);
    // The cutoff is the sine of half the seconds since death: sin(0.75) is about 0.68 here, and
    // sin(1.5) about 0.997 after three seconds. The tolerance of 0.02 covers the few frames by
    // which the clocks differ.
    EXPECT_NEAR(body->material->GetFloat("_Cutoff"), std::sin(1.5f * 0.5f), 0.02f);
    Run(1.5f);
    EXPECT_NEAR(head->material->GetFloat("_Cutoff"), std::sin(1.5f), 0.02f) << "nearly gone after three seconds";
}

} // namespace
