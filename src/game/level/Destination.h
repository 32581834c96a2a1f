#pragma once
// A place the player has to reach. Walking into its trigger reports the arrival to the level
// manager; in transport levels a short arrival scene plays first.
#include "platform/Routine.h"
#include "platform/Scene.h"

class Destination : public Behaviour {
public:
    float Transport_C_S_Delay = 3;   // length of the arrival scene in transport levels [s, >= 0]
    Ref<GameObject> OBject;          // shown when the arrival scene starts, and left shown
    Ref<GameObject> CamOn;           // the arrival scene's camera view
    Ref<GameObject> Cone;            // the arrival scene's marker

    void OnTriggerEnter(Collider& C) override;

    GS_FIELDS(Destination, Transport_C_S_Delay, OBject, CamOn, Cone)

private:
    Routine ArrivalRoutine(Ref<GameObject> C, float d);
};
