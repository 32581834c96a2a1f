#pragma once
// An ammunition crate: it turns and bobs until the player walks into it, then tops up every
// weapon the player carries by a fixed amount per kind of weapon.
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"

class ArmoredBox : public Behaviour {
public:
    // What one crate gives the weapon model of one name.
    struct Refill {
        std::string animationName;   // the weapon's model name in the roster
        int Magazine = 0;            // spare magazines (or shells) added
        int bulletCount = 0;         // rounds loaded added (hand grenades)
        GS_RECORD(ArmoredBox::Refill, animationName, Magazine, bulletCount)
    };

    float posY = 1;      // bob height and bob speed [m, m/s]
    float startY = 0;    // the crate's height at the first frame [m]
    bool Up = true;
    bool Down = false;
    std::vector<Refill> refills = {
        {"HandsGun", 5, 0},       {"HandsShootgun", 36, 0}, {"HandsTommyGun", 5, 0},    {"HandsFNScar", 5, 0},
        {"HandsGrenadeGun", 3, 0}, {"HandsGrenade", 0, 5},  {"HandsSniperRifle", 5, 0},
    };

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    GS_STATE(ArmoredBox, startY)
    GS_FIELDS(ArmoredBox, posY, Up, Down, refills)
};
