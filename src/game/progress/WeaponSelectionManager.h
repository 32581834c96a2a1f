#pragma once
// The weapon shop: one weapon model at a time under the orbiting shop camera, its four stat
// bars, its name, its unlock button (coins, gems or rewarded ads) or, once owned, its upgrade
// button with three stages. Its catalogue is also the one the level's weapon switch reads,
// through the class-level Instance, after the menu scene is gone.
//
// Ownership, the last unlocked weapon, upgrade levels and ad counts live in the store ("Buy" + w,
// "Weapon", "UpgradeWeapon" + w, "AdsToWatch" + w). The menu opens the shop (ModeNextCharacter)
// and leaves it (WeaponOff); the shop's next and back buttons go on by the chosen mode.
#include <string>
#include <vector>

#include "game/progress/AllWeaponData.h"
#include "game/progress/CameraMovement.h"
#include "game/progress/WeponData.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class WeaponSelectionManager : public Behaviour {
public:
    struct Modelss {
        std::string name;
        std::vector<Ref<GameObject>> Models;   // the shop's weapon models, by weapon number
        GS_RECORD(WeaponSelectionManager::Modelss, name, Models)
    };

    static Ref<WeaponSelectionManager> Instance;   // the last shop created

    Modelss modelss;
    Asset<AllWeaponData> _allWeaponData;           // the catalogue

    // Stat bars (filled images, full at kStatFull) and their value labels.
    Ref<Image> DamageBarFillImage, ReChargeBarFillImage, FireRateBarFillImage, StrengthBarFillImage;
    Ref<Text> DamageValue, ReChargeValue, FireRateValue, StrengthRangeValue;
    std::vector<Ref<GameObject>> SelImage;         // each thumbnail's highlight
    std::vector<Ref<GameObject>> lockImage;        // each thumbnail's lock
    std::vector<Ref<GameObject>> UpdateStageCheckBtn;   // the three stage marks
    Ref<GameObject> NextSelectBtn, UpgradeBtn, _unlockWithCoinsBtn, _unlockWithGemsBtn, _unlockWithAdsBtn;
    Ref<Text> _coinsPriceText, _gemsPriceText, _WeaponNameText, UpdateCOinPrice, TotalAdsWatch, WatchAds;
    Ref<Text> _unlockTipText;                      // the shown weapon's _unlockTip while locked; optional
    Ref<GameObject> GemsWarnPanel, CoinWarnPanel;  // "not enough gems / coins"
    Ref<GameObject> WeaponSelectionPanel;          // the shop's screen
    Ref<CameraMovement> cameraMovement;            // the shop camera
    Ref<GameObject> fadeImage;                     // the flash over the screen during the unlock animation
    float UnlockRotationSpeed = 3;                 // the camera's orbit during the animation [half turns/s]
    float TimetoAni = 1.2f;                        // the animation's first part [s]

    // The shown weapon, set when one is shown.
    int SelectWeapon = 0;                          // its weapon index
    WeponData iInfo;                               // its catalogue record
    int AdsToWatchNum = 0;                         // its videoAdcount
    int _currentAdWatched = 0;                     // rewarded ads watched toward it

    static constexpr float kStatFull = 150;        // a stat bar's full value, stage bonus included

    void Awake() override;
    // A shop left in the middle of an unlock animation does not come back with the flash still up.
    void OnDisable() override;

    // Showing a weapon: the stored "Weapon" when the shop opens, the previous and next one
    // (wrapping around), or a thumbnail's.
    void ModeNextCharacter();
    void Previousbtn();
    void Nextbtn();
    void onClickSelectWeapon(int id);
    // Name, unlock or upgrade button, prices, locks and the next button of the shown weapon.
    void UpdateUI();
    // Stage marks, the stage's material on the model, the four stat bars and the next stage's price.
    void UpdateUIStat();
    // 0 pays coins, 1 unlocks without payment (the ad route), 2 pays gems; any other value only
    // refreshes. Too little money shows the matching warning panel and changes nothing.
    void UnlockBtn(int type);
    // Buys the shown weapon's next upgrade stage with coins.
    void UpdateWeaponBtn();
    // After one watched rewarded ad: counts it toward the shown weapon (stored and flushed at
    // once) and unlocks the weapon when the count reaches its videoAdcount.
    void UnlockWithAd();
    // Leaving the shop: hides the shop camera and the shown model.
    void WeaponOff();
    // The shop's own next and back buttons: on to the level list (or the free-mode level) or
    // back to where the shop was opened from, by the chosen mode.
    void onClickNext();
    void onClickBack();

    bool weaponShown() const { return shown_; }
    bool animating() const { return animations_ > 0; }

    GS_METHODS(WeaponSelectionManager, ModeNextCharacter, Previousbtn, Nextbtn, onClickSelectWeapon, UnlockBtn,
               UpdateWeaponBtn, UnlockWithAd, WeaponOff, onClickNext, onClickBack)
    GS_FIELDS(WeaponSelectionManager, modelss, _allWeaponData, DamageBarFillImage, ReChargeBarFillImage,
              FireRateBarFillImage, StrengthBarFillImage, DamageValue, ReChargeValue, FireRateValue,
              StrengthRangeValue, SelImage, lockImage, UpdateStageCheckBtn, NextSelectBtn, UpgradeBtn,
              _unlockWithCoinsBtn, _unlockWithGemsBtn, _unlockWithAdsBtn, _coinsPriceText, _gemsPriceText,
              _WeaponNameText, UpdateCOinPrice, TotalAdsWatch, WatchAds, _unlockTipText, GemsWarnPanel,
              CoinWarnPanel, WeaponSelectionPanel, cameraMovement, fadeImage, UnlockRotationSpeed, TimetoAni)

private:
    void ShowWeapon(int w, bool hidePrevious);
    int WeaponCount() const;
    Routine UnlockAnimation(bool upgrade);

    bool shown_ = false;   // a weapon was shown since the shop woke
    int animations_ = 0;   // unlock animations running
};
