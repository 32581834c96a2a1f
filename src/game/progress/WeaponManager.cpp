/*
 * Puts one material on a model's renderers, skipping references that are unset.
 */
#include "game/progress/WeaponManager.h"

void WeaponManager::SetMaterialGun(const std::shared_ptr<Material>& material) {
    for (auto& renderer : Mesh)
        if (renderer) renderer->SetSharedMaterial(material);
}
