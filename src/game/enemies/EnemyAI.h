#pragma once
// An enemy's decisions. Today it holds the hit flag that weapon damage raises; the chasing,
// attacking and the reaction to hits join it with the enemies' own work.
#include "platform/Scene.h"

class EnemyAI : public Behaviour {
public:
    bool Hited = false;   // hit since the last decision

    GS_FIELDS(EnemyAI, Hited)
};
