#pragma once
// On the victory panel: one to three stars by the player's remaining health, shown one by one
// and stored for the level.
#include <vector>

#include "platform/Routine.h"
#include "platform/Scene.h"

class WinPanelManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> _stars;   // the three star pictures, hidden as authored
    float maxheal = 0;                     // the player's full health
    float currentheal = 0;                 // the player's health when the panel is shown
    int starid = 0;                        // stars awarded so far

    void Start() override;
    void SetPrefStars();

    GS_STATE(WinPanelManager, maxheal, currentheal, starid)
    GS_FIELDS(WinPanelManager, _stars)

private:
    Routine StarRoutine(int k);
};
