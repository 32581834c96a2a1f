/*
 * Moves the kit from the height stored at Start and, when a tagged player below 100 enters,
 * restores the health, plays the effects and destroys the kit.
 */
#include "game/player/FirstAidKit.h"

#include "game/menus/AudioManager.h"
#include "game/player/Health.h"
#include "game/weapons/PickupMotion.h"
#include "platform/Time.h"

void FirstAidKit::Start() { startY = transform().position().y; }

void FirstAidKit::FixedUpdate() { PickupMotion::Step(transform(), posY, startY, Up, Down, Time::deltaTime); }

void FirstAidKit::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (!go.CompareTag("Player")) return;
    // Looked up on the collider's own object, so a tagged object without Health leaves the kit in
    // place.
    Health* health = go.GetComponent<Health>();
    // At full health the kit stays for later.
    if (!health || health->health >= FullHealth) return;
    health->health = FullHealth;
    if (health->Healparticle) health->Healparticle->Play();
    if (AudioManager::instance) AudioManager::instance->PlaySFX("Heal");
    Destroy(&gameObject(), 1);
}
