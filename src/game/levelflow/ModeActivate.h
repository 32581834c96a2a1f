#pragma once
// Shows the scene object of the mode chosen in the menu; the mode's chapter and level follow.
#include <vector>

#include "platform/Scene.h"

class ModeActivate : public Behaviour {
public:
    std::vector<Ref<GameObject>> Modes;   // entry m - 1 belongs to mode m; all hidden as authored

    void Start() override;

    GS_FIELDS(ModeActivate, Modes)
};
