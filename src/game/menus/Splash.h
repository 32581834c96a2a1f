#pragma once
// The splash scene's only logic: go to the menu through its loading screen at once.
#include "game/menus/Loading.h"
#include "platform/Scene.h"

class Splash : public Behaviour {
public:
    Ref<Loading> _loading;

    void Start() override;

    GS_FIELDS(Splash, _loading)
};
