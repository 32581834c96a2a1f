/*
 * Brings a weapon into use: the catalogue entry is looked up, a stored upgrade is applied to the
 * weapon's model, the HUD texts are set, and the number goes to ChangingGun as text. One weapon
 * number indexes the catalogue, the stored upgrade key and modelss.Models alike, so all three must
 * keep the same order. Start fetches ChangingGun from the same object, and SwitchGun skips the
 * hand-over while that reference is empty.
 */
#include "game/player/PlayerManager.h"

#include "game/levelflow/UIManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/WeaponManager.h"
#include "game/progress/WeaponSelectionManager.h"
#include "game/weapons/GunControlSystem.h"
#include "game/weapons/KnockWithKnife.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

Ref<PlayerManager> PlayerManager::Instance;

void PlayerManager::Awake() { Instance = this; }

void PlayerManager::Start() {
    ChangingGun = GetComponent<ChangingGunSystem::ChangingGun>();
    Application::targetFrameRate = TargetFrameRate;
}

namespace {
// Logs the reason and returns null when there is no catalogue or the number is out of range. The
// result points into the catalogue's own vector, so it must not be kept past a change to that
// list.
const WeponData* CatalogueWeapon(int n) {
    WeaponSelectionManager* shop = WeaponSelectionManager::Instance.Get();
    if (!shop || !shop->_allWeaponData) {
        Debug::LogError("PlayerManager.SwitchGun: no weapon catalogue (WeaponSelectionManager.Instance._allWeaponData)");
        return nullptr;
    }
    const auto& list = shop->_allWeaponData->_Weapon;
    // The sign is tested before the cast to size_t below, which would turn -1 into a huge index.
    if (n < 0 || n >= static_cast<int>(list.size())) {
        Debug::LogError("PlayerManager.SwitchGun: weapon " + std::to_string(n) + " is not in " +
                        shop->_allWeaponData->assetPath + " (_Weapon has " + std::to_string(list.size()) + ")");
        return nullptr;
    }
    return &list[static_cast<size_t>(n)];
}
} // namespace

void PlayerManager::SwitchGun(int SelectWeapon) {
    const WeponData* weapon = CatalogueWeapon(SelectWeapon);
    UIManager* ui = UIManager::Instance.Get();
    // The store counts bought stages from 1 while the list counts from 0: a stored 2 gives u = 1,
    // the second stage, and a stored 0 gives -1, which skips the upgrade.
    int u = PrefKeys::ReadCount(PrefKeys::UpgradeWeapon(SelectWeapon)) - 1;
    if (u >= 0 && weapon) {
        const auto& stages = weapon->_stats._UpGradeStateFeature;
        // With three stages a stored 4 gives u = 3, which is logged instead of read past the end.
        if (u < static_cast<int>(stages.size())) {
            const UpgradeFeature& stage = stages[static_cast<size_t>(u)];
            ApplyUpgrade(SelectWeapon, stage);
            if (ui && ui->WeaponStageNbr) ui->WeaponStageNbr->text = stage.StateNbr;
        } else {
            Debug::LogError("PlayerManager.SwitchGun: stored " + PrefKeys::UpgradeWeapon(SelectWeapon) + " = " +
                            std::to_string(u + 1) + " but weapon " + std::to_string(SelectWeapon) + " has " +
                            std::to_string(stages.size()) + " stage(s)");
        }
    }
    if (weapon && ui && ui->WeapoonNAme) ui->WeapoonNAme->text = weapon->WeaponName;
    // Runs even when the catalogue lookup failed, so a missing entry costs the name and upgrade
    // but not the switch.
    if (ChangingGun) ChangingGun->WeaponСhange(std::to_string(SelectWeapon));
}

void PlayerManager::ApplyUpgrade(int weapon, const UpgradeFeature& stage) {
    const auto& models = modelss.Models;
    GameObject* model = weapon >= 0 && weapon < static_cast<int>(models.size()) ? models[static_cast<size_t>(weapon)].Get()
                                                                               : nullptr;
    if (!model) {
        Debug::LogError("PlayerManager.SwitchGun: modelss.Models has no model for weapon " + std::to_string(weapon));
        return;
    }
    if (WeaponManager* look = model->GetComponent<WeaponManager>()) {
        std::string error;
        auto material = stage.UpgradeGunMaterial.empty() ? nullptr : Material::LoadAsset(stage.UpgradeGunMaterial, error);
        // A null material with an empty path means the stage changes no material, so only a named
        // one that fails to load is logged. Either way the damage bonus below still applies.
        if (material) look->SetMaterialGun(material);
        else if (!stage.UpgradeGunMaterial.empty()) Debug::LogError("PlayerManager.SwitchGun: " + error);
    }
    // Added on every call: the damage is not reset between switches within a level.
    int bonus = static_cast<int>(stage.ValueWeaponUpgrade / 5);
    // The bonus is cut to a whole number, so an upgrade value of 12 adds 2. A model with a knife
    // gets it there and its gun is not looked for.
    if (auto* knife = model->GetComponentInChildren<KnockWithKnife>(true)) knife->Damage += bonus;
    else if (auto* gun = model->GetComponentInChildren<GunControlSystem>(true)) gun->gunDamage += bonus;
}
