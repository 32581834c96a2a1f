#pragma once
// The controls part of the settings screen: look sensitivity per axis, invert-Y and the frame
// rate (30, 60, 90, 120 or uncapped). The controls follow the sliders at once; OK stores them.
#include <vector>

#include "platform/Scene.h"
#include "platform/UI.h"

class ControlSettingScript : public Behaviour {
public:
    static constexpr const char* FrameRateKey = "FrameRateCap";   // 0 game's choice, -1 uncapped, else fps

    Ref<Slider> SensitivityXSlider;           // [0.05, 10]
    Ref<Slider> SensitivityYSlider;           // [0.05, 10]
    Ref<Toggle> InvertYToggle;
    std::vector<int> FrameRates = {30, 60, 90, 120, -1};   // the buttons' choices, in order
    std::vector<Ref<GameObject>> FrameRateOn;  // per choice: its selected look
    int frameRate = 0;                         // the current choice (a FrameRates entry, or 0)

    void Start() override;
    void FrameRate(int fps);   // a frame-rate button
    void ClickOk();

    GS_METHODS(ControlSettingScript, FrameRate, ClickOk)
    GS_FIELDS(ControlSettingScript, SensitivityXSlider, SensitivityYSlider, InvertYToggle, FrameRates, FrameRateOn)

private:
    void ShowFrameRate();
};
