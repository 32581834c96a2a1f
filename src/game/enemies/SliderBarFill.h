#pragma once
// The look of a slider that floats in the world (an enemy's health bar): this object, a bar
// `width` long, is shortened from its right end to the slider's fraction.
#include "platform/Scene.h"
#include "platform/UI.h"

class SliderBarFill : public Behaviour {
public:
    Ref<Slider> slider;
    float width = 1;   // the full bar's length along this object's X [m, > 0]

    void LateUpdate() override;

    GS_FIELDS(SliderBarFill, slider, width)
};
