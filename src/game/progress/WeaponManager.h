#pragma once
// On each weapon model, in the shop and in the level: the parts that take an upgrade stage's
// material, and the point the shop camera orbits.
#include <memory>
#include <vector>

#include "game/progress/CameraMovement.h"
#include "platform/Render.h"
#include "platform/Scene.h"



class WeaponManager : public Behaviour {
public:
    int WeaponId = 0;                       // the weapon number of the model
    std::vector<Ref<MeshRenderer>> Mesh;    // the parts that take the stage material
    Ref<Transform> Target;                  // the point the shop camera orbits when the model is shown
    Ref<::CameraMovement> CameraMovement;   // the shop camera; empty on the level's models
    float distanceToTarget = 0.7f;          // the shop camera's distance from Target [m, > 0]

    // A shown shop model points the shop camera at itself.
    void OnEnable() override;
    // Puts the material on every renderer of Mesh, in order (shared, not copied).
    void SetMaterialGun(const std::shared_ptr<Material>& material);

    GS_FIELDS(WeaponManager, WeaponId, Mesh, Target, CameraMovement, distanceToTarget)
};
