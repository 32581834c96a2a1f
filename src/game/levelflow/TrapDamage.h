#pragma once
// The bite of a spike trap: while its spikes stand up and the player is on its plate, the player
// takes `damage` every `interval` seconds. The spikes rise a moment after the plate is stepped on,
// so a player who keeps moving gets through unhurt; one who stands there pays.
#include "game/levelflow/RaiseSpears.h"
#include "game/player/Health.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class TrapDamage : public Behaviour {
public:
    Ref<RaiseSpears> trap;     // the spikes that hurt (setting)
    int damage = 10;           // per bite [hit points, >= 0]
    float interval = 0.8f;     // between bites while standing on the plate [s, > 0]
    float reach = 0.15f;       // the spikes hurt once within this of their full height [m, >= 0]

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void FixedUpdate() override;

    GS_FIELDS(TrapDamage, trap, damage, interval, reach)

private:
    Ref<Health> victim_;
    float sinceBite_ = 0;
};
