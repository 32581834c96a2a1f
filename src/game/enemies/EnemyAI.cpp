/*
 * Decides an enemy's behaviour in each fixed step and writes it to CurrentBehavior of its
 * EnemyBehaviorControl. Entering the sight zone sets PlayerVisible, which opens the chase. Each
 * step then runs in a fixed order: the animation settles whether the agent may move, the speed
 * limit is applied, a behaviour is chosen from health, hits, movement and attack zone, and a long
 * idle may be swapped for the other idle. The steps share the agent's isStopped flag, maxSpeed and
 * curSpeed.
 */
#include "game/enemies/EnemyAI.h"

#include <cmath>

#include "game/levelflow/GameManager.h"
#include "platform/CycleTime.h"
#include "platform/Time.h"

void EnemyAI::Start() {
    if (GameManager* gm = GameManager::Instance.Get()) positionPlayer = gm->FPP_Player;
    if (!positionPlayer)
        Debug::LogError("EnemyAI on \"" + gameObject().Path() +
                        "\": no player to chase (GameManager.Instance.FPP_Player is not set)");
    // The agent is enabled but held stopped, so the enemy waits in place until OnTriggerEnter
    // releases it.
    if (navMeshEnable && navAgent) {
        navAgent->SetEnabled(true);
        curSpeed = glm::length(navAgent->velocity());
        navAgent->isStopped = true;
    }
}

void EnemyAI::OnTriggerEnter(Collider& other) {
    // PlayerVisible can become true only with navMeshEnable on. Since Ready then demands navAgent,
    // later code uses the agent without a null test once the player is visible; switching
    // navMeshEnable off during play would break that.
    if (!enmHealth || enmHealth->health <= 0 || !navMeshEnable || !other.gameObject().CompareTag("Player")) return;
    if (navAgent) navAgent->isStopped = false;
    PlayerVisible = true;
    if (Collider* zone = sightZone.Get()) zone->SetEnabled(false);
}

// Names the first missing reference, in the order listed. The test is repeated each fixed step, so
// an enemy starts acting once the reference is set, while the error is logged once. The attack
// zone, animator and player are left out because they are tested where they are used.
bool EnemyAI::Ready() {
    const char* missing = !enemyBehContrl                   ? "enemyBehContrl"
                          : !enmHealth                      ? "enmHealth"
                          : navMeshEnable && !navAgent      ? "navAgent"
                          : attackList.empty()              ? "attackList (empty)"
                                                            : nullptr;
    if (!missing) return true;
    if (!faultReported_) {
        faultReported_ = true;
        Debug::LogError("EnemyAI on \"" + gameObject().Path() + "\": " + missing + " is not set; the enemy stands still");
    }
    return false;
}

void EnemyAI::FixedUpdate() {
    if (!Ready()) return;
    // Must come before SetBehavior, which reads isStopped to choose between idling and chasing.
    BlockingMoveEnemyOnAnimation();
    if (navMeshEnable) SetMaxSpeed();
    SetBehavior();
    SetStateIdleOther();
}

void EnemyAI::BlockingMoveEnemyOnAnimation() {
    // A dead enemy's agent is disabled by SetBehavior, so it is left untouched here.
    if (enmHealth->health <= 0) return;
    Animator* animator = enemyBehContrl->animator.Get();
    if (!AnimationBlock.empty() && PlayerVisible && animator) {
        AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
        AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
        bool listedCurrent = false;
        for (const std::string& name : AnimationBlock) {
            // Held during the first nine tenths of every play of the state, released in the last.
            if (current.IsName(name)) {
                // The whole part of normalizedTime counts finished plays and the fraction is the
                // progress of the current one: at 2.5 the agent is held, at 2.95 it is released.
                double t = current.normalizedTime;
                navAgent->isStopped = t <= CycleTime::Point(t, 0.9);   // an endless state holds for ever
                listedCurrent = true;
            }
            if (next.IsName(name) && next.normalizedTime > 0) navAgent->isStopped = true;
        }
        // A listed current state has already settled isStopped; falling through would set the
        // agent moving again.
        if (listedCurrent) return;
    }
    if (PlayerVisible) navAgent->isStopped = false;
}

// Applies the maxSpeed chosen by SetBehavior in an earlier step, so a change between near and far
// speed reaches the agent one fixed step later.
void EnemyAI::SetMaxSpeed() {
    if (navMeshEnable && PlayerVisible && navAgent->speed != maxSpeed) navAgent->speed = maxSpeed;
}

void EnemyAI::SetBehavior() {
    // A reference, so every assignment below goes straight to the shared component, and a later
    // one replaces an earlier one.
    EnemyBehaviorList& behavior = enemyBehContrl->CurrentBehavior;
    if (enmHealth->health > 0) {
        if (Hited) {
            // One step of hit reaction; no movement or attack choice this step.
            behavior = EnemyBehaviorList::GetHit;
            Hited = false;
        } else {
            if (!PlayerVisible || navAgent->isStopped) {
                behavior = EnemyBehaviorList::Idle;
            } else {
                if (positionPlayer) navAgent->SetDestination(positionPlayer->transform().position());
                // The half metre between the two limits prevents flicker. With minDistance 5, a
                // path of 5 or less selects maxSpeedNear, one above 5.5 selects maxSpeedFar, and
                // 5.3 keeps the previous choice.
                if (navAgent->remainingDistance() <= minDistance) maxSpeed = maxSpeedNear;
                if (navAgent->remainingDistance() > minDistance + 0.5f) maxSpeed = maxSpeedFar;
                // The speed measured at the previous decision picks the gait.
                if (curSpeed > 0 && curSpeed <= speedRun) behavior = EnemyBehaviorList::Walk;
                else if (curSpeed > speedRun) behavior = EnemyBehaviorList::Run;
                else if (curSpeed == 0) behavior = EnemyBehaviorList::Idle;
                curSpeed = glm::length(navAgent->velocity());
            }
            // Every fifth choice is a shout, due even if the player has just left the zone.
            if (attackDetection && attackDetection->attack) {
                if (attackCount > 3) {
                    attackCount = 0;
                    behavior = EnemyBehaviorList::Shout;
                } else {
                    attackCount += 1;
                    // Ready has already ruled out an empty attackList, so there is at least one
                    // entry to draw.
                    behavior = attackList[static_cast<size_t>(Random::Range(0, static_cast<int>(attackList.size())))];
                }
            } else if (attackCount > 3) {
                attackCount = 0;
                behavior = EnemyBehaviorList::Shout;
            }
        }
    }
    // Repeated in each step while health is zero or below. The agent is tested for null because an
    // enemy with navMeshEnable off may have none.
    if (enmHealth->health <= 0) {
        if (navAgent) navAgent->SetEnabled(false);
        behavior = EnemyBehaviorList::Dead;
        enmHealth->DeactivateCollider();
    }
}

// Runs after SetBehavior, so a swap made here replaces that step's choice.
void EnemyAI::SetStateIdleOther() {
    Animator* animator = enemyBehContrl->animator.Get();
    if (!animator) return;
    AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
    double t = current.normalizedTime;
    // Four full plays of the idle bring the other idle; near its end it gives way to the idle.
    if (current.IsName(AnimationIdle) && CycleTime::Index(t, CycleTime::Infinite::BeforeFirst) >= 4)
        enemyBehContrl->CurrentBehavior = EnemyBehaviorList::IdleOther;
    if (current.IsName(AnimationIdleOther) && t > 0.9) enemyBehContrl->CurrentBehavior = EnemyBehaviorList::Idle;
}
