#pragma once
// The HUD's action buttons as touch controls: a finger on a touch region (or a desktop key, or a
// game-pad button, which the input service names the same way) makes the same call as a tap on
// the HUD widget it stands for. Held buttons (run, reload, jump) follow the press and release;
// the others act once on the press, unless a finger is on a HUD widget at that moment (that
// widget's own tap makes the call; acting twice would undo a toggle or spend a second kit).
// The fire button needs no help: the player's listener reads "Fire2" itself.
// Lives on the control panel, so it is quiet while the panel is hidden (dialogue, cutscenes,
// result panels). While it shows, and the pause menu does not, the desktop pointer is locked so
// the mouse looks around; everywhere else it is free to click the panels.
#include "platform/Scene.h"

class UIManager;

class HudControls : public Behaviour {
public:
    int weaponButtons = 8;   // "Weapon0" .. "Weapon<n-1>" switch to weapon number 0 .. n-1 [0, 10]

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;   // a button held as the panel hides is let go; the pointer is freed

    GS_FIELDS(HudControls, weaponButtons)

private:
    static bool FingerOnWidget();
};
