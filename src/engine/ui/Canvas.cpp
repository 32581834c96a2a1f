/*
 * Registers canvases with the UI service while they are enabled and gives their size in canvas
 * units: 1920 pixels at scale 2 are 960.
 */
#include "engine/ui/UIService.h"
#include "platform/UI.h"

Vector2 Canvas::size() const {
    Vector2 screen = UI::screenSize();
    return scale_ > 0 ? screen / scale_ : screen;
}

void Canvas::ForceUpdateCanvases() {
    if (auto* ui = UIService::Current()) ui->Layout();
}

void Canvas::OnEnable() { UIService::AddCanvas(this); }
void Canvas::OnDisable() { UIService::RemoveCanvas(this); }
