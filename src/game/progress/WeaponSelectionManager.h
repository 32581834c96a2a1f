#pragma once
// The weapon shop. Its catalogue is also the one the level's weapon switch reads, through the
// class-level Instance.
//
// Today it holds the catalogue, the shown weapon and the ad route of an unlock: each watched
// rewarded ad counts toward the shown weapon ("AdsToWatch" + w) and the weapon unlocks when the
// count reaches its videoAdcount. The shop screen around it (models, stat bars, the paying
// unlock buttons, upgrades, the unlock animation) joins it with the shop's own work.
#include "game/progress/AllWeaponData.h"
#include "game/progress/WeponData.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class WeaponSelectionManager : public Behaviour {
public:
    static Ref<WeaponSelectionManager> Instance;   // the last shop created

    Asset<AllWeaponData> _allWeaponData;           // the catalogue
    Ref<Text> TotalAdsWatch;                       // "/" and the shown weapon's videoAdcount; optional
    Ref<Text> WatchAds;                            // ads watched toward it (_currentAdWatched); optional

    // The shown weapon, set when one is shown.
    int SelectWeapon = 0;                          // its weapon index
    WeponData iInfo;                               // its catalogue record
    int AdsToWatchNum = 0;                         // its videoAdcount
    int _currentAdWatched = 0;                     // the count the last watched ad stored

    void Awake() override;

    // The shop opens on the stored "Weapon"; a thumbnail shows weapon `id`.
    void ModeNextCharacter();
    void onClickSelectWeapon(int id);
    // Reads the shown weapon's record and its ad count into the state and the ad labels.
    void UpdateUI();
    // 1 unlocks the shown weapon without payment (the ad route): "Buy" + w = 1, then "Weapon" = w.
    // 0 (coins) and 2 (gems) belong to the shop screen and are refused with an error line for
    // now; any other value only refreshes.
    void UnlockBtn(int type);
    // After one watched rewarded ad: counts it toward the shown weapon (stored and flushed at
    // once) and unlocks the weapon when the count reaches its videoAdcount.
    void UnlockWithAd();

    bool weaponShown() const { return shown_; }

    GS_METHODS(WeaponSelectionManager, ModeNextCharacter, onClickSelectWeapon, UnlockBtn, UnlockWithAd)
    GS_FIELDS(WeaponSelectionManager, _allWeaponData, TotalAdsWatch, WatchAds)

private:
    void ShowWeapon(int w);

    bool shown_ = false;   // a weapon was shown since the shop woke
};
