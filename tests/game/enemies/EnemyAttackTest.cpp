// The attack zone, the melee touch and the particle attack against the player's health, with
// the HUD's hit flash.
#include "game/enemies/EnemyAttack.h"

#include "game/enemies/EnemyAttackDetection.h"
#include "game/enemies/EnemyFireAttack.h"
#include "game/enemies/EnemyLevel.h"
#include "game/levelflow/UIManager.h"
#include "platform/UI.h"

namespace {

// An enemy's root with its health, an attack zone and a claw; placed at the origin.
const char* kEnemy = R"({ "name": "Zombie", "components": [ { "type": "EnemyHealth", "colliderList": [] } ],
  "children": [
    { "name": "AttackZone", "layer": "EnemyZone", "position": [0, 1, 3],
      "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 1 }, { "type": "EnemyAttackDetection" } ] },
    { "name": "Claw", "layer": "EnemyZone", "position": [0, 1, -3],
      "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.3 },
                      { "type": "EnemyAttack", "Damage": 15, "Enemyhealth": "." } ] },
    { "name": "Spit", "position": [6, 1, 0], "rotation": [0, -90, 0],
      "components": [ { "type": "ParticleSystem", "playOnAwake": false, "looping": true, "rateOverTime": 0,
                        "startSpeed": 12, "startLifetime": 2, "coneAngle": 0, "shapeRadius": 0, "collision": true,
                        "collidesWith": 256, "lifetimeLoss": 1, "sendCollisionMessages": true },
                      { "type": "EnemyFireAttack" } ] } ] })";

// Every test starts with the player at z = 10, outside the zombie's triggers. A test then puts the
// player on the attack zone (z = 3), on the claw (z = -3) or in the line of the spit, and reads
// the damage as health lost since the end of SetUp.
class EnemyAttackTest : public EnemyLevel {
protected:
    void SetUp() override {
        EnemyLevel::SetUp();
        BuildLevel(40, {0, 0, 10});
        zombie = Instantiate(Prefab{"tests/zombie.json", Json::parse(kEnemy)});
        ASSERT_TRUE(zombie);
        zone = Child("AttackZone")->GetComponent<EnemyAttackDetection>();
        spit = Child("Spit")->GetComponent<ParticleSystem>();
        // The HUD's flash, played out once already.
        flashObject = GameObject::Create("HitEffect");
        flash = flashObject->AddComponent<TweenAnimation>();
        GameObject::Create("HUD")->AddComponent<UIManager>()->HitEffect = flash;
        flash->tweenType = TweenType::Scale;
        // Two seconds outlasts the one-second run of the particle test, so a flash restarted by a
        // hit in that run is still playing when the test looks at it.
        flash->duration = 2;
        // The flash gets some steps to start before it is completed. Each test then begins with it
        // at rest, and isPlaying() can turn true only through a new hit.
        Steps(10);
        flash->Complete();
        start = health->health;
    }
    GameObject* Child(const char* name) { return &zombie->transform().Find(name)->gameObject(); }
    // The player is placed, not walked, so it does not cross the zones in between. The two steps
    // let the physics notice the new overlap and deliver the trigger calls before the caller
    // checks.
    void PlayerTo(Vector3 p) {
        player->transform().SetPosition(p);
        Steps(2);
    }
    float Taken() const { return start - health->health; }

    GameObject* zombie = nullptr;
    EnemyAttackDetection* zone = nullptr;
    ParticleSystem* spit = nullptr;
    GameObject* flashObject = nullptr;
    TweenAnimation* flash = nullptr;
    float start = 0;
};

TEST_F(EnemyAttackTest, TheAttackZoneFollowsThePlayersPresence) {
    EXPECT_FALSE(zone->attack);
    PlayerTo({0, 0, 3});
    EXPECT_TRUE(zone->attack);
    PlayerTo({0, 0, 10});
    EXPECT_FALSE(zone->attack);
    // Another enemy walking through leaves it alone.
    auto* other = GameObject::Create("Other");
    // The object is inactive while it is put together, so its collider does not enter the zone
    // before the tag, the position and the kinematic body are in place.
    other->SetActive(false);
    other->tag = "Enemy";
    other->transform().SetPosition({0, 1, 3});
    other->AddComponent<SphereCollider>();
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->SetActive(true);
    Steps(2);
    EXPECT_FALSE(zone->attack);
    // It is not reset at death.
    PlayerTo({0, 0, 3});
    zombie->GetComponent<EnemyHealth>()->health = 0;
    Steps(3);
    EXPECT_TRUE(zone->attack);
}

TEST_F(EnemyAttackTest, ATouchHurtsOnceAndEachNewTouchAgainWithTheHitFlash) {
    // A bare component has 80, while the claw's template says 15. The 15 lost below therefore also
    // shows that the template's value is the one used.
    EXPECT_EQ(EnemyAttack().Damage, 80);
    EXPECT_FALSE(flash->isPlaying());
    PlayerTo({0, 0, -3});
    EXPECT_EQ(Taken(), 15);
    EXPECT_TRUE(flash->isPlaying()) << "the flash restarts";
    Steps(20);
    EXPECT_EQ(Taken(), 15) << "staying in contact does not repeat it";
    // Only leaving and coming back makes a new touch: 15 for the first, 15 for the second, 30 in
    // all.
    PlayerTo({0, 0, 10});
    PlayerTo({0, 0, -3});
    EXPECT_EQ(Taken(), 30);
}

TEST_F(EnemyAttackTest, ADeadEnemysTouchAndOtherObjectsAreHarmless) {
    zombie->GetComponent<EnemyHealth>()->health = 0;
    PlayerTo({0, 0, -3});
    EXPECT_EQ(Taken(), 0);
    EXPECT_FALSE(flash->isPlaying());
    // An object of another tag in the claw: nothing, and no message.
    zombie->GetComponent<EnemyHealth>()->health = 50;
    // The player leaves the claw before the other object arrives. The enemy has health again by
    // now, so its death cannot be the reason why the other object causes nothing.
    PlayerTo({0, 0, 10});
    LogCapture log;
    auto* other = GameObject::Create("Other");
    other->SetActive(false);
    other->tag = "Enemy";
    other->transform().SetPosition({0, 1, -3});
    other->AddComponent<SphereCollider>();
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->SetActive(true);
    Steps(3);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EnemyAttackTest, EachParticleThatReachesThePlayerHurtsEvenAfterItsEnemyDied) {
    EXPECT_EQ(EnemyFireAttack().Damage, 10);
    // The spit sits at x = 6 and is turned to shoot along -X, so the origin is in its path. At 12
    // units per second a particle needs about half a second to get there.
    PlayerTo({0, 0, 0});
    spit->Play();
    // The emission rate is 0, so these three are the only particles: 3 * 10 = 30 damage. Stop()
    // ends the emission but leaves the particles already in flight.
    spit->Emit(3);
    spit->Stop();
    zombie->GetComponent<EnemyHealth>()->health = 0;   // the spit is already in flight
    Run(1);
    EXPECT_EQ(Taken(), 30);
    EXPECT_TRUE(flash->isPlaying());
    // Particles that meet something else (the ground) hurt nobody.
    PlayerTo({0, 0, 10});
    // With all layers accepted and the nozzle pitched 60 degrees down from height 1, the particles
    // meet the ground after little more than one unit. The total stays at the 30 from before.
    spit->collidesWith = ~0;
    spit->transform().SetEulerAngles({60, -90, 0});
    spit->Play();
    spit->Emit(3);
    Run(1);
    EXPECT_EQ(Taken(), 30);
}

TEST_F(EnemyAttackTest, APlayerWithoutHealthIsNamedAndNothingBreaks) {
    // The step lets the removal take effect. The fixture's health pointer is no longer valid after
    // it, so this test must not call Taken().
    Destroy(health);
    Steps(1);
    LogCapture log;
    PlayerTo({0, 0, -3});
    EXPECT_TRUE(log.Contains("EnemyAttack on \"Zombie/Claw\": the player object \"Player\" has no Health"));
}

} // namespace
