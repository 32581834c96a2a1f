/*
 * Loads the stored look and frame-rate settings into the screen's widgets and writes them back on
 * OK. FrameRate applies a button's choice at once, while ClickOk saves everything before it
 * reloads the input settings. ShowFrameRate runs after frameRate is set, to light the matching
 * button.
 */
#include "game/menus/ControlSettingScript.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

void ControlSettingScript::Start() {
    // Filled without notifying, so loading a stored value doesn't count as a change by the player.
    if (SensitivityXSlider) SensitivityXSlider->SetValueWithoutNotify(Prefs::GetFloat(InputSettings::LookSensitivityX, 1));
    if (SensitivityYSlider) SensitivityYSlider->SetValueWithoutNotify(Prefs::GetFloat(InputSettings::LookSensitivityY, 1));
    if (InvertYToggle) InvertYToggle->SetIsOnWithoutNotify(Prefs::GetInt(InputSettings::LookInvertY, 0) != 0);
    frameRate = Prefs::GetInt(FrameRateKey, 0);
    ShowFrameRate();
}

void ControlSettingScript::FrameRate(int fps) {
    // 0 passes although it is not in FrameRates, as it means the game's own rate.
    if (fps != 0 && std::find(FrameRates.begin(), FrameRates.end(), fps) == FrameRates.end()) {
        Debug::LogWarning("ControlSettingScript: " + std::to_string(fps) + " is not one of the frame-rate choices");
        return;
    }
    frameRate = fps;
    Application::frameRateCap = fps;   // felt at once; stored by OK
    ShowFrameRate();
}

void ControlSettingScript::ShowFrameRate() {
    // With no choice of the player's, the button of the game's own rate is the one lit.
    int shown = frameRate != 0 ? frameRate : Application::targetFrameRate;
    // With frameRate 0 and a target of 60, the second look is lit under the default FrameRates.
    for (size_t i = 0; i < FrameRateOn.size(); ++i)
        if (FrameRateOn[i]) FrameRateOn[i]->SetActive(i < FrameRates.size() && FrameRates[i] == shown);
}

void ControlSettingScript::ClickOk() {
    if (SensitivityXSlider) Prefs::SetFloat(InputSettings::LookSensitivityX, SensitivityXSlider->value);
    if (SensitivityYSlider) Prefs::SetFloat(InputSettings::LookSensitivityY, SensitivityYSlider->value);
    if (InvertYToggle) Prefs::SetInt(InputSettings::LookInvertY, InvertYToggle->isOn ? 1 : 0);
    Prefs::SetInt(FrameRateKey, frameRate);
    Application::frameRateCap = frameRate;
    Prefs::Save();
    InputSettings::Reload();
}
