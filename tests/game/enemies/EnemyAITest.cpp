// The decision component on a plain test enemy: noticing, chase speeds and gaits, hits, the attack
// and shout cycle, the idle variation, holding still during listed animations, and death.
#include "game/enemies/EnemyAI.h"

#include "game/enemies/EnemyLevel.h"

namespace {

using B = EnemyBehaviorList;

// A stand-in body: sight zone (radius 6) on the root, an attack zone and one hit zone.
const char* kEnemy = R"({ "name": "Zombie", "layer": "EnemyZone", "components": [
    { "type": "NavMeshAgent", "radius": 0.4, "acceleration": 40, "angularSpeed": 720, "enabled": false },
    { "type": "SphereCollider", "isTrigger": true, "radius": 6 },
    { "type": "Animator" },
    { "type": "EnemyBehaviorControl", "behList": [] },
    { "type": "EnemyHealth", "colliderList": ["Hit"] },
    { "type": "EnemyAI", "navAgent": ".", "enemyBehContrl": ".", "attackDetection": "AttackZone", "enmHealth": ".",
      "AnimationIdle": "Idle", "AnimationIdleOther": "Look", "attackList": ["Attack1"], "AnimationBlock": ["Swing", "Roar"] } ],
  "children": [
    { "name": "AttackZone", "layer": "EnemyZone", "position": [0, 1, 1],
      "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 1 }, { "type": "EnemyAttackDetection" } ] },
    { "name": "Hit", "tag": "HitedEnemy", "layer": "Enemy", "position": [0, 1, 0],
      "components": [ { "type": "BoxCollider", "size": [0.5, 1.6, 0.4] }, { "type": "EnemyDamage", "Health": ".", "enemyAI": "." } ] } ] })";

const char* kController = R"({ "states": [
    { "name": "Idle", "loop": true, "clip": { "length": 1 } }, { "name": "Look", "clip": { "length": 1 } },
    { "name": "Swing", "loop": true, "clip": { "length": 1 } }, { "name": "Roar", "clip": { "length": 1 } },
    { "name": "Walk", "loop": true, "clip": { "length": 1 } } ] })";

class EnemyAITest : public EnemyLevel {
protected:
    void SetUp() override {
        EnemyLevel::SetUp();
        BuildLevel(60, {0, 0, -30});   // the player starts far outside the sight zone
        zombie = Instantiate(Prefab{"tests/zombie.json", Json::parse(kEnemy)}, {0, 0, 0}, Math::Euler(0, 0, 0));
        ASSERT_TRUE(zombie);
        std::string error;
        animator = zombie->GetComponent<Animator>();
        animator->controller = AnimatorController::Parse(kController, "anim/test_zombie.json", error);
        ASSERT_TRUE(animator->controller) << error;
        ai = zombie->GetComponent<EnemyAI>();
        agent = zombie->GetComponent<NavMeshAgent>();
        control = zombie->GetComponent<EnemyBehaviorControl>();
        enemyHealth = zombie->GetComponent<EnemyHealth>();
        zone = zombie->transform().Find("AttackZone")->gameObject().GetComponent<EnemyAttackDetection>();
        Steps(2);
    }
    void PlayerTo(Vector3 p) { player->transform().SetPosition(p); }
    // The player walks into the sight zone and the enemy takes up the chase.
    void Notice() {
        PlayerTo({0, 0, -5});
        Steps(1);
        ASSERT_TRUE(ai->playerVisible());
    }
    // Holds the controller in a state at a normalised time.
    void Hold(const char* state, float time) {
        animator->speed = 0;
        animator->Play(state, 0, time);
    }
    B Behavior() const { return control->CurrentBehavior; }

    GameObject* zombie = nullptr;
    Animator* animator = nullptr;
    EnemyAI* ai = nullptr;
    NavMeshAgent* agent = nullptr;
    EnemyBehaviorControl* control = nullptr;
    EnemyHealth* enemyHealth = nullptr;
    EnemyAttackDetection* zone = nullptr;
};

TEST_F(EnemyAITest, ANewComponentHasTheGamesDefaults) {
    EnemyAI fresh;
    EXPECT_TRUE(fresh.navMeshEnable);
    EXPECT_EQ(fresh.curSpeed, 0);
    EXPECT_EQ(fresh.maxSpeed, 1);
    EXPECT_EQ(fresh.speedRun, 3);
    EXPECT_EQ(fresh.minDistance, 5);
    EXPECT_EQ(fresh.maxSpeedNear, 1);
    EXPECT_EQ(fresh.maxSpeedFar, 4);
    EXPECT_EQ(fresh.attackCount, 0);
    EXPECT_FALSE(fresh.Hited);
    EXPECT_EQ(fresh.attackList, std::vector<B>{B::None});
    EXPECT_TRUE(fresh.AnimationBlock.empty());
}

TEST_F(EnemyAITest, UnawareItStandsIdleOnAStoppedAgentAndNoticesOnlyThePlayer) {
    EXPECT_TRUE(agent->enabled()) << "enabled at the first frame";
    EXPECT_TRUE(agent->isStopped);
    EXPECT_EQ(ai->positionPlayer.Get(), player);
    Run(2);
    EXPECT_EQ(Behavior(), B::Idle);
    EXPECT_LT(glm::length(zombie->transform().position()), 0.01f);
    // Another enemy's body walking through the sight zone is no player.
    auto* other = GameObject::Create("OtherEnemy");
    other->SetActive(false);
    other->tag = "Enemy";
    other->transform().SetPosition({0, 0, 3});
    other->AddComponent<CapsuleCollider>();
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->SetActive(true);
    Run(0.5f);
    EXPECT_FALSE(ai->playerVisible());
    EXPECT_TRUE(agent->isStopped);

    Notice();
    EXPECT_FALSE(agent->isStopped);
    Run(1.5f);
    EXPECT_LT(PlayerDistance(zombie), 4.0f) << "it chases";
    EXPECT_EQ(agent->destination(), player->transform().position());
    // Leaving the sight zone does not end the chase.
    PlayerTo({0, 0, 25});
    Run(1);
    EXPECT_TRUE(ai->playerVisible());
    EXPECT_EQ(agent->destination(), Vector3(0, 0, 25));
}

TEST_F(EnemyAITest, TheSightZoneGoesOffOnceThePlayerIsSeenAndTheChaseGoesOn) {
    auto* sight = zombie->GetComponent<SphereCollider>();
    ai->sightZone = sight;
    Run(0.5f);
    EXPECT_TRUE(sight->enabled()) << "watching while unaware";
    Notice();
    EXPECT_FALSE(sight->enabled());
    PlayerTo({0, 0, 20});
    Run(2);
    EXPECT_EQ(agent->destination(), Vector3(0, 0, 20));
    EXPECT_GT(zombie->transform().position().z, 3);
}

TEST_F(EnemyAITest, TheChaseSpeedFollowsThePathLeftAtTheTwoBounds) {
    Notice();
    Run(0.3f);
    struct Case {
        const char* name;
        float offset;        // minDistance = path left + offset
        float before, after;
    };
    // At or below minDistance: near; above minDistance + 0.5: far; between the bounds: unchanged.
    for (Case c : {Case{"exactly minDistance", 0, 4, 1}, Case{"below minDistance", 1, 4, 1},
                   Case{"exactly minDistance + 0.5", -0.5f, 1, 1}, Case{"between the bounds", -0.25f, 4, 4},
                   Case{"beyond minDistance + 0.5", -0.75f, 1, 4}}) {
        SCOPED_TRACE(c.name);
        PlayerTo({0, 0, 25});
        float left = agent->remainingDistance();   // what the next decision reads
        ai->minDistance = left + c.offset;
        if (c.offset == -0.5f) {
            ASSERT_EQ(ai->minDistance + 0.5f, left) << "the bound is met exactly";
        }
        ai->maxSpeed = c.before;
        Steps(1);
        EXPECT_EQ(ai->maxSpeed, c.after);
        Steps(1);
        EXPECT_EQ(agent->speed, c.after) << "the agent takes it on the next step";
        ai->minDistance = 5;
    }
}

TEST_F(EnemyAITest, TheGaitComesFromTheSpeedMeasuredAtThePreviousDecision) {
    Notice();
    Run(1);
    ASSERT_GT(ai->curSpeed, 0.5f);
    struct Case {
        const char* name;
        float runOffset;   // speedRun = measured speed + offset
        B gait;
    };
    for (Case c : {Case{"exactly speedRun walks", 0, B::Walk}, Case{"faster than speedRun runs", -0.1f, B::Run},
                   Case{"slower walks", 0.5f, B::Walk}}) {
        SCOPED_TRACE(c.name);
        ai->speedRun = ai->curSpeed + c.runOffset;
        Steps(1);
        EXPECT_EQ(Behavior(), c.gait);
    }
    ai->curSpeed = 0;
    Steps(1);
    EXPECT_EQ(Behavior(), B::Idle) << "a measured speed of 0 idles";
}

TEST_F(EnemyAITest, AHitGivesOneStepOfGetHitWithoutAnAttackChoice) {
    Notice();
    zone->attack = true;
    Steps(3);
    int count = ai->attackCount;
    zombie->transform().Find("Hit")->gameObject().GetComponent<EnemyDamage>()->SetDamage(10);
    EXPECT_TRUE(ai->Hited);
    Steps(1);
    EXPECT_EQ(Behavior(), B::GetHit);
    EXPECT_FALSE(ai->Hited);
    EXPECT_EQ(ai->attackCount, count) << "no attack choice in the step of the hit";
    Steps(1);
    EXPECT_NE(Behavior(), B::GetHit);
}

TEST_F(EnemyAITest, AttacksFourTimesThenShoutsAndADueShoutComesAfterThePlayerLeft) {
    Notice();
    Hold("Walk", 0);   // no idle variation meanwhile
    ai->attackList = {B::Attack1, B::Attack2, B::DistanceAttack};
    zone->attack = true;
    std::vector<B> seen;
    for (int i = 0; i < 15; ++i) {
        Steps(1);
        seen.push_back(Behavior());
    }
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        if (i % 5 == 4) {
            EXPECT_EQ(seen[i], B::Shout);
        } else {
            EXPECT_TRUE(seen[i] == B::Attack1 || seen[i] == B::Attack2 || seen[i] == B::DistanceAttack);
        }
    }
    // Every entry of the list is drawn over a long fight.
    std::set<B> drawn;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        drawn.insert(Behavior());
    }
    EXPECT_EQ(drawn, (std::set<B>{B::Attack1, B::Attack2, B::DistanceAttack, B::Shout}));
    // Four attacks chosen, then the player leaves: the shout still comes, once.
    while (ai->attackCount != 4) Steps(1);
    zone->attack = false;
    Steps(1);
    EXPECT_EQ(Behavior(), B::Shout);
    EXPECT_EQ(ai->attackCount, 0);
    Steps(1);
    EXPECT_NE(Behavior(), B::Shout);
}

TEST_F(EnemyAITest, FourFullIdlePlaysBringTheOtherIdleAndItsEndBringsTheIdleBack) {
    struct Case {
        const char* state;
        float time;
        B before, after;
    };
    for (Case c : {Case{"Idle", 3.99f, B::Idle, B::Idle}, Case{"Idle", 4.0f, B::Idle, B::IdleOther},
                   Case{"Idle", 7.5f, B::Idle, B::IdleOther}, Case{"Look", 0.85f, B::IdleOther, B::Idle},
                   Case{"Look", 0.95f, B::IdleOther, B::Idle}}) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.time));
        Hold(c.state, c.time);
        control->CurrentBehavior = c.before;
        Steps(1);
        EXPECT_EQ(Behavior(), c.after);
    }
    // The other idle before its last tenth: unaware enemies write Idle themselves, so hold a hit
    // reaction to see that the other idle's end is what sets it.
    Hold("Look", 0.5f);
    ai->Hited = true;
    Steps(1);
    EXPECT_EQ(Behavior(), B::GetHit);
    Hold("Look", 0.95f);
    ai->Hited = true;
    Steps(1);
    EXPECT_EQ(Behavior(), B::Idle);
}

TEST_F(EnemyAITest, AListedAnimationHoldsTheAgentButForTheLastTenthOfEachPlay) {
    Notice();
    struct Case {
        const char* state;
        float time;
        bool stopped;
    };
    for (Case c : {Case{"Swing", 0.5f, true}, Case{"Swing", 0.95f, false}, Case{"Swing", 1.2f, true},
                   Case{"Swing", 1.9f, true}, Case{"Swing", 2.95f, false}, Case{"Walk", 0.5f, false},
                   Case{"Roar", 0.3f, true}}) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.time));
        Hold(c.state, c.time);
        Steps(1);
        EXPECT_EQ(agent->isStopped, c.stopped);
        if (c.stopped) {
            EXPECT_EQ(Behavior(), B::Idle) << "a held agent idles";
        }
    }
    // A held enemy does not move.
    Hold("Swing", 0.1f);
    Steps(1);
    Vector3 at = zombie->transform().position();
    Run(0.5f);
    EXPECT_LT(Flat(zombie->transform().position(), at), 0.05f);
}

TEST_F(EnemyAITest, AStateACrossFadeLeadsToHoldsTheAgentOnlyWhileAListedStateIsCurrent) {
    // Walk fades into Swing over a long time: the next state is listed, the current is not, so
    // the hold is lifted again within the same step; a fade out of Swing keeps the hold.
    std::string error;
    animator->controller = AnimatorController::Parse(R"({ "parameters": [ { "name": "Go", "type": "Trigger" } ],
      "states": [ { "name": "Walk", "loop": true, "transitions": [ { "to": "Swing", "conditions": [ { "param": "Go" } ], "duration": 10 } ] },
                  { "name": "Swing", "loop": true, "transitions": [ { "to": "Walk", "conditions": [ { "param": "Go" } ], "duration": 10 } ] } ] })",
                                                     "anim/test_fade.json", error);
    ASSERT_TRUE(animator->controller) << error;
    Notice();
    animator->SetTrigger("Go");
    Steps(2);
    ASSERT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Swing"));
    EXPECT_FALSE(agent->isStopped);
    animator->Play("Swing", 0, 0.2f);
    animator->SetTrigger("Go");
    Steps(2);
    ASSERT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(agent->isStopped);
}

TEST_F(EnemyAITest, AnEnemyThatNeverSeesThePlayerStillAttacksInItsAttackZone) {
    zombie->GetComponent<SphereCollider>()->radius = 0.05f;   // a sight zone the player never touches
    PlayerTo({0, 0, 1.2f});
    Run(0.5f);
    EXPECT_FALSE(ai->playerVisible());
    EXPECT_TRUE(zone->attack);
    EXPECT_EQ(Behavior(), B::Attack1);
    EXPECT_LT(glm::length(zombie->transform().position()), 0.01f);
}

TEST_F(EnemyAITest, HealthGoneTheDeathBranchWinsAndRepeatsEveryStep) {
    Notice();
    zone->attack = true;
    Steps(2);
    auto* hitZone = zombie->transform().Find("Hit")->gameObject().GetComponent<BoxCollider>();
    // The killing hit sets Hited, but the health test comes first.
    zombie->transform().Find("Hit")->gameObject().GetComponent<EnemyDamage>()->SetDamage(200);
    Steps(1);
    EXPECT_EQ(Behavior(), B::Dead);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(hitZone->enabled());
    EXPECT_TRUE(ai->Hited) << "the hit branch never ran";
    // Whatever is written meanwhile, the next step sets Dead again.
    control->CurrentBehavior = B::Walk;
    Steps(1);
    EXPECT_EQ(Behavior(), B::Dead);
    // A dead enemy notices nothing.
    PlayerTo({0, 0, 40});
    Steps(1);
    PlayerTo({0, 0, -3});
    Steps(2);
    EXPECT_EQ(Behavior(), B::Dead);
}

TEST_F(EnemyAITest, WithoutNavigationItNeverMovesButStillAttacksAndDies) {
    ai->navMeshEnable = false;
    float speed = agent->speed;
    PlayerTo({0, 0, -3});
    Run(1);
    EXPECT_FALSE(ai->playerVisible()) << "the sight contact is ignored";
    EXPECT_EQ(agent->speed, speed) << "its speed is never set";
    EXPECT_LT(glm::length(zombie->transform().position()), 0.01f);
    // The player walks into its attack zone.
    PlayerTo({0, 0, 1});
    Run(0.2f);
    EXPECT_TRUE(zone->attack);
    EXPECT_EQ(Behavior(), B::Attack1);
    enemyHealth->health = 0;
    Steps(1);
    EXPECT_EQ(Behavior(), B::Dead);
}

TEST_F(EnemyAITest, AMissingReferenceIsNamedOnceAndTheEnemyStandsStill) {
    LogCapture log;
    ai->enmHealth = nullptr;
    PlayerTo({0, 0, -4});
    Run(1);
    EXPECT_EQ(log.Count("EnemyAI on \"Zombie\": enmHealth is not set"), 1);
    EXPECT_LT(glm::length(zombie->transform().position()), 0.3f);
}

} // namespace
