#pragma once
// Watches for an enemy's death to switch on its death component, and shows its location marker
// once the level asks for markers.
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyHealth.h"
#include "platform/Scene.h"

class EnemyManager : public Behaviour {
public:
    Ref<EnemyHealth> Enemy_Health;   // the same object's, taken at the first frame
    Ref<GameObject> Waypoint;        // the on-screen marker of this enemy, hidden until shown

    void Start() override;
    void FixedUpdate() override;
    void CheckDeath();

    GS_FIELDS(EnemyManager, Waypoint)

private:
    Ref<Enemy> enemy_;
};
