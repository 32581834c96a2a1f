#pragma once
// Hides other objects while this one is shown: the menu's flat backdrop while the shop's 3D
// stage is on screen (any canvas draws over every camera).
#include <vector>

#include "platform/Scene.h"

class HideWhileActive : public Behaviour {
public:
    std::vector<Ref<GameObject>> objects;

    void OnEnable() override;
    void OnDisable() override;

    GS_FIELDS(HideWhileActive, objects)
};
