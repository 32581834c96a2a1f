#pragma once
// The menu scene's controller. It owns the chosen mode; the choice lives in LevelChoice so the
// level scene can still read it through MainMenuController once the menu scene is gone.
#include "game/menus/LevelChoice.h"
#include "platform/Scene.h"

class MainMenuController : public Behaviour {
public:
    static Ref<MainMenuController> Instance;

    // The chosen mode code (see GameMode); readable after the menu scene is gone.
    static int& currentModeSelect() { return LevelChoice::Current().currentModeSelect; }

    Ref<GameObject> MainPanel;   // the menu's first panel (the name box opens over it at first launch)

    void Awake() override;

    GS_FIELDS(MainMenuController, MainPanel)
};
