#pragma once
// An enemy's decisions, once per fixed step: idle until the player enters its sight zone, then
// chase on the navigation mesh (slow near the player, fast far away), react to hits, attack while
// the player is in its attack zone (with a shout every fifth choice), and die.
#include <string>
#include <vector>

#include "game/enemies/EnemyAttackDetection.h"
#include "game/enemies/EnemyBehaviorControl.h"
#include "game/enemies/EnemyHealth.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class EnemyAI : public Behaviour {
public:
    bool navMeshEnable = true;          // false: never moves, ignores its sight zone (still attacks, dies)
    Ref<NavMeshAgent> navAgent;
    Ref<GameObject> positionPlayer;     // the player's root, taken from the game manager at the first frame
    Ref<EnemyBehaviorControl> enemyBehContrl;
    Ref<EnemyAttackDetection> attackDetection;
    Ref<EnemyHealth> enmHealth;
    float curSpeed = 0;                 // the agent's speed measured at the last decision [m/s]
    float maxSpeed = 1;                 // the speed the agent should have [m/s]
    float speedRun = 3;                 // measured speeds above this run rather than walk [m/s]
    float minDistance = 5;              // path left at or below which the enemy slows down [m]
    // The two chase speeds: near the player and far from it (beyond minDistance + 0.5) [m/s].
    float maxSpeedNear = 1;
    float maxSpeedFar = 4;
    int attackCount = 0;                // attack choices since the last shout
    std::string AnimationIdle;          // the controller's idle state
    std::string AnimationIdleOther;     // its alternative idle state
    bool Hited = false;                 // set by every hit, cleared by the next decision
    // Behaviours among which each attack is drawn (Attack1, DistanceAttack, ...); at least one.
    std::vector<EnemyBehaviorList> attackList = {EnemyBehaviorList::None};
    std::vector<std::string> AnimationBlock;   // states during which the enemy must not move
    // The sight zone (a trigger collider of this object). Nothing asks it anything once the player
    // has been seen, so it is switched off then: a crowd of wide zones costs the physics dearly.
    Ref<Collider> sightZone;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    bool playerVisible() const { return PlayerVisible; }

    GS_STATE(EnemyAI, curSpeed, maxSpeed, attackCount, Hited)
    GS_FIELDS(EnemyAI, navMeshEnable, navAgent, enemyBehContrl, attackDetection, enmHealth, speedRun, minDistance,
              maxSpeedNear, maxSpeedFar, AnimationIdle, AnimationIdleOther, attackList, AnimationBlock, sightZone)

private:
    void BlockingMoveEnemyOnAnimation();
    void SetMaxSpeed();
    void SetBehavior();
    void SetStateIdleOther();
    bool Ready();   // every reference the decisions need is there (a fault is reported once)

    bool PlayerVisible = false;         // the player entered the sight zone; never cleared
    bool faultReported_ = false;
};
