#pragma once
// A gun that throws out a spent casing as the second action of each shot.
#include "game/weapons/ParticleSystemControlBase.h"
#include "platform/Physics.h"

class ParticleSystemGun : public ParticleSystemControlBase {
public:
    Ref<Transform> newPositionBuh;     // the ejection point
    Asset<Prefab> newBush;             // the casing
    Ref<Transform> movePositionBuh;    // the point the casing is thrown toward
    float deltaForce = 0.01f;          // impulse per metre from the ejection point to that point [N·s/m]
    Ref<Rigidbody> rbNewBush;          // the last casing's body
    Ref<GameObject> bushClone;         // the last casing
    bool createdNewBush = false;
    bool forceIsApplid = false;
    bool getNewPosition = false;

    void ParticleSystemAction() override;

    GS_STATE(ParticleSystemGun, createdNewBush, forceIsApplid)
    GS_FIELDS_BASE(ParticleSystemGun, ParticleSystemControlBase, newPositionBuh, newBush, movePositionBuh, deltaForce,
                   getNewPosition)
};
