#pragma once
// The in-level controls tutorial: hides the level's control buttons and reveals them one by
// one as the player reaches the tutorial markers, until the tutorial is stored as done.
#include <string>
#include <vector>

#include "platform/Scene.h"

class TuortialManager : public Behaviour {
public:
    enum class TuortialButton : int32_t { joystick = 0, run = 1, SwitchGun = 2, firebutton = 3 };

    std::string PrefebTuortial = "Tuortial";   // store key of the tutorial-done flag
    std::vector<Ref<GameObject>> Destination;  // tutorial markers; entries 0 and 1 are used
    Ref<GameObject> JoyStick;
    Ref<GameObject> Run;
    Ref<GameObject> firebutton;
    Ref<GameObject> SwitchGun;
    std::vector<Ref<GameObject>> GameButtons;  // the level's control buttons

    void Start() override;
    // At the end of the kill cutscene: starts the tutorial when it has not been done.
    void tuortialClick();
    void TuortialStart(TuortialButton ButtonName);

    GS_METHODS(TuortialManager, tuortialClick)
    GS_FIELDS(TuortialManager, PrefebTuortial, Destination, JoyStick, Run, firebutton, SwitchGun, GameButtons)

private:
    void Finish();
};

GS_ENUM_NAMES(TuortialManager::TuortialButton, joystick, run, SwitchGun, firebutton)
