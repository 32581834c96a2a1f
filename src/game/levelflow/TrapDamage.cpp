/*
 * Remembers the player's Health while the player is on the plate and damages it at intervals once
 * the linked spikes are nearly up.
 */
#include "game/levelflow/TrapDamage.h"

#include "platform/Time.h"

void TrapDamage::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    victim_ = other.gameObject().GetComponent<Health>();
    sinceBite_ = interval;   // spikes already up bite at once
}

void TrapDamage::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) victim_ = nullptr;
}

void TrapDamage::FixedUpdate() {
    RaiseSpears* spears = trap.Get();
    Health* h = victim_.Get();
    if (!spears || !h || !spears->raiseSpears || !spears->objSpears) return;
    sinceBite_ += Time::deltaTime;
    // The clock also runs while the spikes rise, so the first bite lands as soon as they come
    // within reach.
    if (spears->objSpears->position().y < spears->positionY - reach || sinceBite_ < interval) return;
    sinceBite_ = 0;
    h->SetDamage(damage);
}
