/*
 * Passes one finger's press, drags and release to a CameraMovement. The press claims pointer_,
 * drags and releases of other fingers are ignored, and the release or OnDisable frees it.
 */
#include "game/progress/ShopDragArea.h"

#include "game/progress/WeaponSelectionManager.h"
#include "platform/Render.h"

CameraMovement* ShopDragArea::Camera_() {
    if (cameraMovement) return cameraMovement.Get();
    WeaponSelectionManager* shop = WeaponSelectionManager::Instance.Get();
    return shop ? shop->cameraMovement.Get() : nullptr;
}

Vector2 ShopDragArea::Viewport(Vector2 screen) {
    CameraMovement* mover = Camera_();
    // The mover's own cam field wins over a Camera on the same object; with neither, the position
    // becomes 0, 0.
    Camera* cam = mover ? (mover->cam ? mover->cam.Get() : mover->GetComponent<Camera>()) : nullptr;
    if (!cam) return {0, 0};
    Vector3 v = cam->ScreenToViewportPoint(Vector3(screen.x, screen.y, 0));
    return {v.x, v.y};
}

void ShopDragArea::OnPointerDown(const PointerEventData& e) {
    CameraMovement* mover = Camera_();
    if (!mover || pointer_ != -100) return;   // one finger turns it at a time
    pointer_ = e.pointerId;
    mover->PointerDown(Viewport(e.position));
}

void ShopDragArea::OnDrag(const PointerEventData& e) {
    CameraMovement* mover = Camera_();
    if (mover && e.pointerId == pointer_) mover->PointerMove(Viewport(e.position));
}

void ShopDragArea::OnPointerUp(const PointerEventData& e) {
    CameraMovement* mover = Camera_();
    if (e.pointerId != pointer_) return;
    // Freed even when the camera is gone, otherwise OnPointerDown would refuse later presses.
    pointer_ = -100;
    if (mover) mover->PointerUp();
}

void ShopDragArea::OnDisable() {
    CameraMovement* mover = Camera_();
    if (mover && pointer_ != -100) mover->PointerUp();
    pointer_ = -100;
}
