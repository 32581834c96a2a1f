#pragma once
// A level template's countdown length. The one level scene serves every level, so each level
// brings its own: when the level is created it writes its length into the HUD's timer, which
// starts counting only later, when the opening dialogue ends and shows it. Free mode's round is
// always 20 minutes whatever is written here (the timer itself sees to that).
#include "platform/Scene.h"

class LevelTimerDuration : public Behaviour {
public:
    int Duration = 300;   // length of this level's countdown [s, >= 0]

    void Awake() override;

    GS_FIELDS(LevelTimerDuration, Duration)
};
