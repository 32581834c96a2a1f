#pragma once
// The stars on one level button of the menu: the stars last won on that level, read from the
// store each time the button is shown. Only the career and the flying levels keep stars.
#include <vector>

#include "platform/Scene.h"

class LevelStarShow : public Behaviour {
public:
    std::vector<Ref<GameObject>> _stars;   // the star pictures, first to third
    int LevelAt = 1;                       // the button's level number [1, 10]
    int StarValue = 0;                     // the star count last read

    void OnEnable() override;

    GS_STATE(LevelStarShow, StarValue)
    GS_FIELDS(LevelStarShow, _stars, LevelAt)
};
