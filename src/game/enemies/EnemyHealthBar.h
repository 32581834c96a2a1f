#pragma once
// The small bar over an enemy: its health, a second bar that trails down after damage, and a
// counter that shows the damage summed during a burst of hits, then the health again.
#include "game/enemies/EnemyHealth.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class EnemyHealthBar : public Behaviour {
public:
    Ref<EnemyHealth> iChar;          // found on this object or its nearest ancestor at the first frame
    Ref<Slider> healthSlider;        // current health
    Ref<Slider> damageDelay;         // trails healthSlider down
    float smoothDamageDelay = 1;     // how far the trailing bar moves per frame [hit points]
    Ref<Text> damageCounter;         // the health, or the damage of the current burst
    float damageCounterTimer = 1.5f; // the summed damage stays shown this long after the trail [s]

    void Start() override;
    void Update() override;
    // Shows `value` more damage: the bar drops, the counter sums the burst, the trail follows.
    void Damage(float value);

    GS_METHODS(EnemyHealthBar, Damage)
    GS_FIELDS(EnemyHealthBar, healthSlider, damageDelay, smoothDamageDelay, damageCounter, damageCounterTimer)

private:
    Routine Trail();
    bool inDelay = false;
    float damage = 0;
};
