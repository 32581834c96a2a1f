#pragma once
// Keeps a world-space marker (a zombie's health bar, its location cone) from showing through the
// HUD: while the marker's box on the screen touches a shown widget of the on-screen controls (a
// button, a label, the stick, the health bar), its renderers are off. The HUD stays readable
// however near or high a zombie comes; the bar shows again once it is clear.
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class HudClearance : public Behaviour {
public:
    Vector2 halfSize{0.45f, 0.1f};   // the marker's half width and height in the world [m, >= 0]

    void LateUpdate() override;
    void OnDisable() override;   // hands its renderers back as they were

    // Whether a screen box [px, from the lower left] touches a shown widget of the HUD's controls.
    static bool Covers(const UIRect& box);

    GS_FIELDS(HudClearance, halfSize)

private:
    void Show(bool shown);
    bool hidden_ = false;
};
