/*
 * Keeps the flag that EnemyAI::SetBehavior reads when it chooses between attacking and moving.
 */
#include "game/enemies/EnemyAttackDetection.h"

void EnemyAttackDetection::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) attack = true;
}

void EnemyAttackDetection::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) attack = false;
}
