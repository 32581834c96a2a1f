// The stuck-zombie check of the level proofs: a zombie that chases the player but stands still
// away from them counts as stuck for as long as it stands; one that moves, has reached the
// player, attacks, has not seen the player yet or is dead does not.
#include <string>

#include <gtest/gtest.h>

#include "app/StuckWatch.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyBehaviorControl.h"
#include "game/enemies/EnemyHealth.h"
#include "game/levelflow/GameManager.h"
#include "platform/Physics.h"
#include "support/EngineFixture.h"

namespace {

class StuckWatchTest : public EngineFixture {
protected:
    void SetUp() override {
        watch = StuckWatch();
        StartEngine();
        LogCapture quiet;   // the zombie has no navigation agent here; its complaint is not the subject
        scene = Instantiate(Prefab{"tests/stuck.json", Json::parse(R"({ "name": "Scene", "children": [
            { "name": "Player", "tag": "Player", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
            { "name": "GameManager", "components": [ { "type": "GameManager", "FPP_Player": "Player" } ] },
            { "name": "Zombie", "components": [ { "type": "EnemyHealth" }, { "type": "EnemyBehaviorControl" },
                { "type": "EnemyAI", "enemyBehContrl": "Zombie", "enmHealth": "Zombie" } ] } ] })")});
        ASSERT_TRUE(scene);
        zombie = &scene->transform().Find("Zombie")->gameObject();
        player = &scene->transform().Find("Player")->gameObject();
        Steps(1);
    }
    EnemyAI& Ai() { return *zombie->GetComponent<EnemyAI>(); }
    // `seconds` of play, the zombie moved by `speed` metres a second along x, the watch looking.
    void Play(float seconds, float speed = 0) {
        LogCapture quiet;
        for (float t = 0; t < seconds; t += 0.02f) {
            if (speed != 0) zombie->transform().SetPosition(zombie->transform().position() + Vector3(speed * 0.02f, 0, 0));
            Steps(1);
            watch.Sample(engine->gameTime());
        }
    }

    GameObject* scene = nullptr;
    GameObject* zombie = nullptr;
    GameObject* player = nullptr;
    StuckWatch watch;
};

TEST_F(StuckWatchTest, OnlyAChasingZombieThatStandsAwayFromThePlayerIsStuck) {
    struct Case {
        const char* name;
        bool seen;                    // the player entered its sight zone
        float distance;               // from the player [m]
        float speed;                  // its own movement [m/s]
        EnemyBehaviorList behaviour;  // what it does
        int health;
        bool stuck;                   // stood stuck for most of the 6 s
    } cases[] = {
        {"chasing, standing", true, 10, 0, EnemyBehaviorList::Walk, 100, true},
        {"chasing, idle in place", true, 10, 0, EnemyBehaviorList::Idle, 100, true},
        {"chasing, walking", true, 10, 1.0f, EnemyBehaviorList::Walk, 100, false},
        {"at the player", true, 2, 0, EnemyBehaviorList::Walk, 100, false},
        {"attacking from afar", true, 10, 0, EnemyBehaviorList::DistanceAttack, 100, false},
        {"reacting to a hit", true, 10, 0, EnemyBehaviorList::GetHit, 100, false},
        {"has not seen the player", false, 10, 0, EnemyBehaviorList::Idle, 100, false},
        {"dead", true, 10, 0, EnemyBehaviorList::Dead, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        zombie->transform().SetPosition(Vector3(0, 0, c.distance));
        if (c.seen) Ai().OnTriggerEnter(*player->GetComponent<Collider>());
        zombie->GetComponent<EnemyHealth>()->health = c.health;
        zombie->GetComponent<EnemyBehaviorControl>()->CurrentBehavior = c.behaviour;
        Play(6, c.speed);
        if (c.stuck) {
            EXPECT_GE(watch.longest(), 5.0);
            EXPECT_NE(watch.longestWho().find("Zombie"), std::string::npos) << watch.longestWho();
        } else {
            EXPECT_LT(watch.longest(), 1.0);
        }
    }
}

// A stand ends when the zombie gets going again: the longest stand is what counts, not the sum.
TEST_F(StuckWatchTest, MovingAgainEndsAStand) {
    zombie->transform().SetPosition(Vector3(0, 0, 10));
    Ai().OnTriggerEnter(*player->GetComponent<Collider>());
    zombie->GetComponent<EnemyBehaviorControl>()->CurrentBehavior = EnemyBehaviorList::Walk;
    Play(3);
    Play(2, 1.0f);
    Play(3);
    EXPECT_GE(watch.longest(), 2.0);
    EXPECT_LT(watch.longest(), 4.0) << "two stands of 3 s are not one of 6 s";
}

} // namespace
