/*
 * Turns the player's entering and leaving into animator triggers; colliders with other tags are
 * ignored.
 */
#include "game/levelflow/OpenDoor.h"

void OpenDoor::OnTriggerEnter(Collider& other) {
    if (animDoor && other.gameObject().CompareTag("Player")) animDoor->SetTrigger("Open");
}

void OpenDoor::OnTriggerExit(Collider& other) {
    if (animDoor && other.gameObject().CompareTag("Player")) animDoor->SetTrigger("Close");
}
