#pragma once
// Decides once whether this scene may show the controls tutorial: a scene without it marks
// the tutorial done for good; a scene with it leaves the flag as it is.
#include <string>

#include "platform/Scene.h"

class GameTuortialScript : public Behaviour {
public:
    bool Showtortial = false;                // this scene may show the tutorial
    std::string PrefebTuortial = "Tuortial";  // store key of the tutorial-done flag
    int TuortialSet = 0;                     // 0 with the tutorial, 1 without

    void Start() override;

    GS_STATE(GameTuortialScript, TuortialSet)
    GS_FIELDS(GameTuortialScript, Showtortial, PrefebTuortial)
};
