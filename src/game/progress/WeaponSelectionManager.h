#pragma once
// The weapon shop. Its catalogue is also the one the level's weapon switch reads, through the
// class-level Instance.
//
// Today it holds the catalogue in use and nothing else; the shop screen (models, stat bars,
// unlock and upgrade buttons) joins it with the shop's own work.
#include "game/progress/AllWeaponData.h"
#include "platform/Scene.h"

class WeaponSelectionManager : public Behaviour {
public:
    static Ref<WeaponSelectionManager> Instance;   // the last shop created

    Asset<AllWeaponData> _allWeaponData;           // the catalogue

    void Awake() override;
    // A watched rewarded ad towards unlocking the shown weapon. The shop screen that counts it
    // is not built yet: this says so and grants nothing.
    void UnlockWithAd();

    GS_METHODS(WeaponSelectionManager, UnlockWithAd)
    GS_FIELDS(WeaponSelectionManager, _allWeaponData)
};
