#include "game/levelflow/UIManager.h"

#include "game/player/PlayerManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<UIManager> UIManager::Instance;

void UIManager::Awake() { Instance = this; }

namespace {
PlayerManager* Player() {
    if (!PlayerManager::Instance) Debug::LogWarning("UIManager: no PlayerManager in the scene for the HUD's buttons");
    return PlayerManager::Instance.Get();
}

void ShowIf(const std::vector<Ref<GameObject>>& list, size_t i, bool show) {
    if (i < list.size() && list[i]) list[i]->SetActive(show);
}
} // namespace

void UIManager::Fire(bool pointer) {
    if (auto* p = Player()) p->ShootNow = pointer;
}

void UIManager::Run(bool pointer) {
    if (auto* p = Player()) p->Run = pointer;
}

void UIManager::Reload(bool pointer) {
    if (auto* p = Player()) p->Reload = pointer;
}

void UIManager::jump(bool pointer) {
    if (auto* p = Player()) p->Jump = pointer;
}

void UIManager::Scope() {
    Scopenow = !Scopenow;
    if (auto* p = Player()) p->Scope = Scopenow;
}

void UIManager::Sit() {
    Sitnow = !Sitnow;
    if (auto* p = Player()) p->Sit = Sitnow;
}

void UIManager::switchGun(int SelecteWeapon) {
    if (Prefs::GetInt(PrefKeys::Buy(SelecteWeapon), 0) != 1) return;
    for (size_t i = 0; i < WeaponSelectBtn.size(); ++i) {
        bool selected = static_cast<int>(i) == SelecteWeapon;
        ShowIf(WeaponImaget, i, selected);
        ShowIf(WeaponSelectBtn, i, selected);
        ShowIf(WeaponInnerBarImaget, i, selected);
    }
    if (auto* p = Player()) p->SwitchGun(SelecteWeapon);
}

void UIManager::GiveHealToPlayer() {
    Debug::Log("Heal now");
    int k = Prefs::GetInt(PrefKeys::HealthKit, PrefKeys::HealthKitDefault) + 1;
    if (NbrOfHealthKit) NbrOfHealthKit->text = std::to_string(k);
    Prefs::SetInt(PrefKeys::HealthKit, k);
    if (Adshealthbth) Adshealthbth->SetActive(false);
}
