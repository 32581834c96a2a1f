#include "game/weapons/ArmoredBox.h"

#include "game/menus/AudioManager.h"
#include "game/weapons/ChangingGun.h"
#include "game/weapons/PickupMotion.h"
#include "platform/Time.h"

void ArmoredBox::Start() { startY = transform().position().y; }

void ArmoredBox::FixedUpdate() { PickupMotion::Step(transform(), posY, startY, Up, Down, Time::deltaTime); }

void ArmoredBox::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (!go.CompareTag("Player") || gameObject().IsDestroyed()) return;
    if (auto* roster = go.GetComponent<ChangingGunSystem::ChangingGun>()) {
        // Every carried model, owned or not, shown or not.
        for (const auto& entry : roster->EntAnimList) {
            if (!entry.gameObjForAnimator) continue;
            auto* ammo = entry.gameObjForAnimator->GetComponent<WeaponAmmo>();
            if (!ammo) continue;
            for (const auto& r : refills) {
                if (r.animationName != entry.animationName) continue;
                ammo->Magazine += r.Magazine;
                ammo->bulletCount += r.bulletCount;
                // A weapon that ran dry refused every reload since; with magazines in hand again it
                // must reload, or the crate would have been picked up for nothing.
                if (ammo->Magazine > 0) ammo->magazineEmpty = false;
                break;
            }
        }
    }
    if (AudioManager::instance) AudioManager::instance->PlaySFX("Ammo");
    Destroy(&gameObject());
}
