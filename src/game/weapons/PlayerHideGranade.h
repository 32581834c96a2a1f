#pragma once
// The hand grenade's ShowHideMesh: it runs its rule every fixed step.
#include "game/weapons/ShowHideMesh.h"

class PlayerHideGranade : public ShowHideMesh {
public:
    void FixedUpdate() override { ShowHideObject(); }

    GS_FIELDS_BASE(PlayerHideGranade, ShowHideMesh)
};
