#pragma once
// A supply point the survivors keep stocked: the pickup hung here (an ammunition crate or a
// first-aid kit) is hung again `restockAfter` seconds after someone took it, so a ride that comes
// round lap after lap finds it there again. The flying levels hang one under each supply gantry,
// over the road, where the lorry carries its rider through it.
#include "platform/Scene.h"

class SupplyHook : public Behaviour {
public:
    Asset<Prefab> pickup;       // the template hung here (setting)
    float restockAfter = 30;    // a taken pickup is hung again after this [s, >= 0]
    int hungTimes = 0;          // pickups hung since the level started

    void Start() override;
    void FixedUpdate() override;

    // The pickup hanging now; null while it is taken and not yet hung again.
    GameObject* Hung() const;

    GS_FIELDS(SupplyHook, pickup, restockAfter, hungTimes)

private:
    void Hang();
    Ref<GameObject> hung_;
    float takenAt_ = -1;   // game time the last one was found gone [s]; -1 while one hangs
};
