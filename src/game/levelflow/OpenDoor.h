#pragma once
// A door that opens while the player stands in front of it (in this object's trigger) and
// closes when the player leaves.
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class OpenDoor : public Behaviour {
public:
    Ref<Animator> animDoor;   // the door's controller, with the triggers "Open" and "Close"

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    GS_FIELDS(OpenDoor, animDoor)
};
