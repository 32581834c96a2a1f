/*
 * Reads the curve at elapsed time over duration, so 0.5 s into a 2 s curve evaluates it at 0.25.
 */
#include "game/weapons/LightCurves.h"

#include "platform/Time.h"

void LightCurves::Awake() {
    lightSource = GetComponent<Light>();
    if (lightSource) lightSource->intensity = LightCurve.Evaluate(0);
}

void LightCurves::OnEnable() {
    startTime = Time::time;
    canUpdate = true;
}

void LightCurves::Update() {
    float e = Time::time - startTime;
    if (canUpdate && lightSource && GraphTimeMultiplier > 0)
        lightSource->intensity = LightCurve.Evaluate(e / GraphTimeMultiplier) * GraphIntensityMultiplier;
    // Checked after the evaluation, so the curve's end is applied before a loop restarts or
    // updating stops.
    if (e >= GraphTimeMultiplier) {
        if (IsLoop) startTime = Time::time;
        else canUpdate = false;   // the last intensity stays
    }
}
