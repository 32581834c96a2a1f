/*
 * Turns a touch of the trigger into a DestinationCompleted event, depending on the selected mode:
 * modes 1 to 3 report the player at once, mode 4 plays a timed scene first, and other modes ignore
 * the touch.
 */
#include "game/level/Destination.h"

#include "game/level/LvLManager.h"
#include "game/menus/MainMenuController.h"
#include "platform/Physics.h"

void Destination::OnTriggerEnter(Collider& C) {
    switch (MainMenuController::currentModeSelect()) {
    case 1:
    case 2:
    case 3:
        if (C.gameObject().CompareTag("Player")) LvLManager::DestinationCompleted.Invoke(&gameObject());
        break;
    case 4: StartRoutine(ArrivalRoutine(&C.gameObject(), Transport_C_S_Delay)); break;
    default: break;
    }
}

// The tag is read before the wait, so the answer holds even if the object is gone when the scene
// ends.
Routine Destination::ArrivalRoutine(Ref<GameObject> C, float d) {
    // Whatever walked in plays the scene; only the player completes the destination.
    const bool isPlayer = C && C->CompareTag("Player");
    if (Cone) Cone->SetActive(true);
    if (CamOn) CamOn->SetActive(true);
    if (OBject) OBject->SetActive(true);
    co_await Wait(d);
    if (Cone) Cone->SetActive(false);
    if (CamOn) CamOn->SetActive(false);
    if (isPlayer) LvLManager::DestinationCompleted.Invoke(&gameObject());
}
