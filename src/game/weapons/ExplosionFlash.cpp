/*
 * Counts fixed steps from Start and disables the light once timeLife has passed.
 */
#include "game/weapons/ExplosionFlash.h"

#include "platform/Time.h"

void ExplosionFlash::Start() {
    timer = 0;
    ligth = GetComponent<Light>();
}

void ExplosionFlash::FixedUpdate() {
    timer += Time::fixedDeltaTime;
    if (timer >= timeLife && ligth) ligth->SetEnabled(false);
}
