#include "game/progress/ShopWeaponModel.h"

#include "game/progress/WeaponManager.h"

void ShopWeaponModel::Awake() {
    if (built_) return;
    if (!weapon) {
        Debug::LogError("ShopWeaponModel on " + gameObject().Path() + ": weapon is not set; nothing to show");
        return;
    }
    // Built inactive, so no component of the level's weapon (its firing, ammunition, sounds)
    // ever wakes; only the gun's own shapes are kept.
    GameObject* holder = GameObject::Create("Template", &transform());
    holder->SetActive(false);
    GameObject* copy = Instantiate(*weapon, &holder->transform());
    if (!copy) {
        Destroy(holder);
        return;
    }
    Transform* gun = copy->transform().Find(part);
    if (!gun) {
        Debug::LogError("ShopWeaponModel on " + gameObject().Path() + ": " + weapon->assetPath + " has no \"" + part +
                        "\"; nothing to show");
        Destroy(holder);
        return;
    }
    WeaponManager* theirs = copy->GetComponent<WeaponManager>();
    WeaponManager* mine = GetComponent<WeaponManager>();
    if (mine && theirs) mine->Mesh = theirs->Mesh;
    // Hidden while it moves, so showing it wakes its renderers under the shop's object.
    gun->gameObject().SetActive(false);
    gun->SetParent(&transform(), false);
    gun->SetLocalPosition(Vector3(0, 0, 0));
    gun->SetLocalRotation(Quaternion(1, 0, 0, 0));
    gun->gameObject().SetActive(true);
    Destroy(holder);
    built_ = true;
}
