#pragma once
// The player's hit points. All damage to the player comes through SetDamage; the HUD's health
// text, health bar and blood overlay follow it, and death starts the defeat sequence once.
#include "platform/Render.h"
#include "platform/Scene.h"

class Health : public Behaviour {
public:
    float health = 100;    // hit points now; alive above 0; may go below 0
    Ref<ParticleSystem> Healparticle;   // played when the player is healed
    float totalhp = 0;     // full health, taken from `health` at the first frame
    bool isFail = false;   // the defeat sequence has been started

    void Start() override;
    void FixedUpdate() override;

    void SetDamage(int damage);

    GS_METHODS(Health, SetDamage)
    GS_STATE(Health, totalhp, isFail)
    GS_FIELDS(Health, health, Healparticle)

private:
    void ShowHealthText();
    void SetBloodOpacity(float opacity);
    float shownHealth_ = -1e30f;   // the value the label shows, so it is rebuilt only on change
};
