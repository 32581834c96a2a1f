/*
 * Installs the component's own regions while it is enabled and restores the default layout
 * afterwards.
 */
#include "platform/Input.h"

void TouchControlsSetup::OnEnable() {
    TouchControlsLayout layout;
    layout.regions = regions;
    TouchControlsLayout::Set(std::move(layout));
}

void TouchControlsSetup::OnDisable() { TouchControlsLayout::Set(TouchControlsLayout::Default()); }
