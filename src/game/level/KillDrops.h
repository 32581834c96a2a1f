#pragma once
// Pickups that kills leave behind, as a level's setting: every `ammoEvery`-th kill drops an
// ammunition crate where the zombie fell, every `kitEvery`-th a first-aid kit (0: never). Counted,
// not drawn at random, so a replay and the bot meet the same drops; a long free-mode round no
// longer runs the player dry.
#include "platform/Scene.h"

class KillDrops : public Behaviour {
public:
    Asset<Prefab> ammoCrate;    // the ammunition crate template
    Asset<Prefab> firstAidKit;  // the first-aid kit template
    int ammoEvery = 0;          // kills per dropped crate [>= 0; 0 = none]
    int kitEvery = 0;           // kills per dropped kit [>= 0; 0 = none]
    float dropHeight = 0.5f;    // above the zombie's feet [m]
    int kills = 0;              // counted since the level started

    void OnEnable() override;
    void OnDisable() override;
    void OnEnemyKilled(GameObject* enemy);

    GS_FIELDS(KillDrops, ammoCrate, firstAidKit, ammoEvery, kitEvery, dropHeight)
};
