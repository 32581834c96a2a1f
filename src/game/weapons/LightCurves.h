#pragma once
// Drives a light's intensity along an authored curve (muzzle flashes, explosions); it starts
// over every time its object is shown again.
#include "game/player/KeyCurve.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class LightCurves : public Behaviour {
public:
    KeyCurve LightCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    float GraphTimeMultiplier = 1;        // the curve's duration [s, > 0]
    float GraphIntensityMultiplier = 1;   // times the curve's value
    bool IsLoop = false;
    bool canUpdate = false;
    float startTime = 0;                  // game time of the start [s]
    Ref<Light> lightSource;               // the object's own light, taken at creation

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    GS_STATE(LightCurves, canUpdate, startTime)
    GS_FIELDS(LightCurves, LightCurve, GraphTimeMultiplier, GraphIntensityMultiplier, IsLoop)
};
