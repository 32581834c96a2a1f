#include "game/levelflow/ChangeOfDayAndNight.h"

#include "platform/Input.h"

// A day level leaves the light as its environment set it; a night level switches at once.
void ChangeOfDayAndNight::Start() {
    if (startAtNight) SetLighting(false);
}

void ChangeOfDayAndNight::FixedUpdate() {
    // Both held: day wins.
    if (VirtualInput::GetButton("Day")) SetLighting(true);
    else if (VirtualInput::GetButton("Night")) SetLighting(false);
}

void ChangeOfDayAndNight::SetLighting(bool day) {
    if (dirLight) dirLight->SetEnabled(day);
    transform().SetLocalEulerAngles(day ? Vector3(154, 2.33f, 0) : Vector3(270, 0, 0));
    RenderSettings::ambientIntensity = day ? 1.0f : 0.0f;
    RenderSettings::reflectionIntensity = day ? 1.0f : 0.0f;
}
