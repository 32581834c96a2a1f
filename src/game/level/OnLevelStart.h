#pragma once
// Shown by the level manager each time an objective starts: shows its objects and restarts its
// start animation.
#include <vector>

#include "platform/Scene.h"
#include "platform/UI.h"

class OnLevelStart : public Behaviour {
public:
    std::vector<Ref<GameObject>> Object;   // shown each time this object is shown
    Ref<TweenAnimation> startAnimation;    // restarted each time this object is shown; optional

    void OnEnable() override;

    GS_FIELDS(OnLevelStart, Object, startAnimation)
};
