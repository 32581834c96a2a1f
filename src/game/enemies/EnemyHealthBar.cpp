/*
 * Shows the health of the EnemyHealth found among the parents. Start scales both sliders to the
 * starting health and Update follows it each frame, facing the camera, until death removes the
 * bar. Damage sums up hits in the counter and starts Trail, which lets the second slider catch up.
 */
#include "game/enemies/EnemyHealthBar.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Render.h"

void EnemyHealthBar::Start() {
    iChar = GetComponentInParent<EnemyHealth>();
    if (!iChar) {
        Debug::LogWarning("The character must have a ICharacter Interface");
        Destroy(&gameObject());
        return;
    }
    int health = iChar->health;
    if (healthSlider) {
        healthSlider->maxValue = static_cast<float>(health);
        healthSlider->value = healthSlider->maxValue;
    }
    if (damageDelay) {
        damageDelay->maxValue = static_cast<float>(health);
        damageDelay->value = healthSlider ? healthSlider->maxValue : damageDelay->maxValue;
    }
    if (damageCounter) damageCounter->text = std::to_string(health);
}

void EnemyHealthBar::Update() {
    if (Camera* cam = Camera::main()) transform().LookAt(cam->transform().position(), Vector3(0, 1, 0));
    if (!iChar || iChar->health <= 0) {
        Destroy(&gameObject());
        return;
    }
    if (healthSlider) healthSlider->value = static_cast<float>(iChar->health);
}

void EnemyHealthBar::Damage(float value) {
    if (!healthSlider || !damageCounter || !damageDelay) {
        Debug::LogWarning("EnemyHealthBar on \"" + gameObject().Path() + "\": a slider or the counter is missing");
        Destroy(this);
        return;
    }
    healthSlider->value -= value;
    // Hits add up while a trail runs: 5 shows "05", and 10 more shows "15".
    damage += value;
    // "00": rounded, at least two digits.
    char text[32];
    std::snprintf(text, sizeof text, "%02.0f", damage);
    damageCounter->text = text;
    // One trail at a time is enough, as it compares with healthSlider anew each frame and so
    // covers later hits.
    if (!inDelay) StartRoutine(Trail());
}

Routine EnemyHealthBar::Trail() {
    inDelay = true;
    while (damageDelay && healthSlider && damageDelay->value > healthSlider->value) {
        // A step per frame, not per second: a gap of 20 with a step of 0.5 closes in 40 frames.
        damageDelay->value -= smoothDamageDelay;
        co_await NextFrame();
    }
    // Cleared before the pause, so a hit during it starts a new trail and a new sum.
    inDelay = false;
    damage = 0;
    co_await Wait(damageCounterTimer);
    if (damageCounter && iChar) damageCounter->text = std::to_string(iChar->health);
}
