#pragma once
// The HUD's action buttons by name: a desktop key or a game-pad button (which the input
// service names as the touch controls do: "Aim", "Crouch", "Heal", "Pause", "Weapon0") makes
// the same call as a tap on the HUD widget it stands for. Held buttons (run, reload, jump)
// follow the press and release; the others act once on the press. A finger on a widget is the
// widget's own: its touch region only holds the finger, so one touch never acts twice.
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
};
