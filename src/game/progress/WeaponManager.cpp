/*
 * Aims the shop camera at a weapon model's orbit point when enabled, and shares one material
 * across its renderers.
 */
#include "game/progress/WeaponManager.h"


void WeaponManager::OnEnable() {
    if (!CameraMovement) return;
    CameraMovement->target = Target;
    CameraMovement->distanceToTarget = distanceToTarget;
}

void WeaponManager::SetMaterialGun(const std::shared_ptr<Material>& material) {
    for (auto& renderer : Mesh)
        if (renderer) renderer->SetSharedMaterial(material);
}
