#pragma once
// The sniper scope's three zoom steps, from the widest to the narrowest field of view.
#include "platform/Render.h"
#include "platform/Scene.h"

class SniperZoom : public Behaviour {
public:
    float zoom1 = 8;      // widest [deg]
    float zoom2 = 5;      // [deg]
    float zoom3 = 1.5f;   // narrowest [deg]
    Ref<Camera> camSniper;   // the scope camera

    void FixedUpdate() override;

    GS_FIELDS(SniperZoom, zoom1, zoom2, zoom3, camSniper)
};
