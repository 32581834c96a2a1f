#pragma once
// The shotgun's effects: a spent shell thrown out as the second action, and a shell shown in
// the hand by animation events.
#include "game/weapons/ParticleSystemControlBase.h"
#include "platform/Physics.h"

class ParticleSystemShootGun : public ParticleSystemControlBase {
public:
    Ref<Transform> newPositionBuh;     // the ejection point
    Asset<Prefab> newBush;             // the shell
    Ref<Transform> movePositionBuh;    // the point the shell is thrown toward
    float deltaForce = 0.01f;          // impulse per metre from the ejection point to that point [N·s/m]
    Ref<Rigidbody> rbNewBush;
    Ref<GameObject> bushClone;
    bool createdNewBush = false;
    bool getForce = false;
    bool getNewPosition = false;
    Ref<GameObject> PatronMesh;        // a shell in the hand
    bool SecondAction = false;

    void ParticleSystemAction() override;
    void ShowPatron();

    GS_METHODS(ParticleSystemShootGun, ShowPatron)
    GS_STATE(ParticleSystemShootGun, createdNewBush, getForce)
    GS_FIELDS_BASE(ParticleSystemShootGun, ParticleSystemControlBase, newPositionBuh, newBush, movePositionBuh,
                   deltaForce, getNewPosition, PatronMesh, SecondAction)
};
