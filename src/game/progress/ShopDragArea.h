#pragma once
// The part of the shop screen a finger drags to turn the shop camera round the weapon: a UI
// element (usually a clear image behind the shop's buttons) that hands its presses, drags and
// releases to the camera in viewport units.
#include "game/progress/CameraMovement.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class ShopDragArea : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    Ref<CameraMovement> cameraMovement;   // none: the shop's own camera (WeaponSelectionManager.Instance)

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;   // a hidden area lets go of the camera

    GS_FIELDS(ShopDragArea, cameraMovement)

private:
    Vector2 Viewport(Vector2 screen);
    CameraMovement* Camera_();
    int pointer_ = -100;   // the finger that turns the camera, -100 none
};
