#include "game/progress/WeaponSelectionManager.h"

#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<WeaponSelectionManager> WeaponSelectionManager::Instance;

void WeaponSelectionManager::Awake() { Instance = this; }

void WeaponSelectionManager::ModeNextCharacter() { ShowWeapon(Prefs::GetInt(PrefKeys::Weapon)); }

void WeaponSelectionManager::onClickSelectWeapon(int id) { ShowWeapon(id); }

// A weapon the catalogue does not have is a fault of the scene or the data: the shown weapon
// stays as it was, so a later ad cannot count toward a weapon nobody saw.
void WeaponSelectionManager::ShowWeapon(int w) {
    if (!_allWeaponData) {
        Debug::LogError("WeaponSelectionManager on " + gameObject().Path() +
                        ": _allWeaponData is not set; no weapon can be shown");
        return;
    }
    const auto& weapons = _allWeaponData->_Weapon;
    if (w < 0 || w >= static_cast<int>(weapons.size())) {
        Debug::LogError("WeaponSelectionManager: weapon " + std::to_string(w) + " is not in " +
                        _allWeaponData->assetPath + " (_Weapon has " + std::to_string(weapons.size()) +
                        " entries); the shown weapon is unchanged");
        return;
    }
    SelectWeapon = w;
    shown_ = true;
    UpdateUI();
}

void WeaponSelectionManager::UpdateUI() {
    if (!shown_ || !_allWeaponData || SelectWeapon >= static_cast<int>(_allWeaponData->_Weapon.size())) return;
    iInfo = _allWeaponData->_Weapon[static_cast<size_t>(SelectWeapon)];
    AdsToWatchNum = iInfo.videoAdcount;
    if (TotalAdsWatch) TotalAdsWatch->text = "/" + std::to_string(iInfo.videoAdcount);
    if (WatchAds) WatchAds->text = std::to_string(_currentAdWatched);
}

void WeaponSelectionManager::UnlockBtn(int type) {
    if (type == 0 || type == 2) {
        Debug::LogError(std::string("WeaponSelectionManager.UnlockBtn(") + std::to_string(type) + "): paying with " +
                        (type == 0 ? "coins" : "gems") + " comes with the shop screen; nothing was bought");
        return;
    }
    if (type != 1 || !shown_) {
        UpdateUI();
        return;
    }
    Prefs::SetInt(PrefKeys::Buy(SelectWeapon), 1);
    Prefs::SetInt(PrefKeys::Weapon, SelectWeapon);
    UpdateUI();
}

void WeaponSelectionManager::UnlockWithAd() {
    if (!shown_) {
        Debug::LogError(
            "WeaponSelectionManager.UnlockWithAd: no weapon is shown in the shop; the watched ad was not counted");
        return;
    }
    const std::string key = PrefKeys::AdsToWatch(SelectWeapon);
    _currentAdWatched = PrefKeys::ReadCount(key) + 1;
    Prefs::SetInt(key, _currentAdWatched);
    // The ad was watched for this count: it must not be lost if the game dies right after.
    Prefs::Save();
    Debug::Log(std::to_string(_currentAdWatched) + "CurrentAdWatched");
    Debug::Log(std::to_string(AdsToWatchNum) + "TotalAdsToWatched");
    if (_currentAdWatched >= AdsToWatchNum) UnlockBtn(1);
    UpdateUI();
}
