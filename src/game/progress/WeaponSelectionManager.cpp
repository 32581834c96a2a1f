/*
 * Runs the weapon shop as a loop of choosing, drawing and buying. Every choice goes through
 * ShowWeapon, which moves SelectWeapon and redraws the page from the catalogue and the stored
 * ownership, upgrade and ad counts. Purchases write those stored values, save them, and start
 * UnlockAnimation, whose last step redraws the stats. Until a first weapon has been shown, the
 * drawing and buying methods do nothing, because SelectWeapon starts at 0 and would otherwise pass
 * for a real choice.
 */
#include "game/progress/WeaponSelectionManager.h"

#include <cmath>
#include <cstdio>

#include "game/ads/AdsManager1.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ProgressUi.h"
#include "game/progress/WeaponManager.h"
#include "platform/Prefs.h"

Ref<WeaponSelectionManager> WeaponSelectionManager::Instance;

namespace {
void SetText(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}
// Stats are authored as whole numbers; a fractional one keeps a single decimal.
std::string StatText(float v) {
    // Within 0.001 of a whole number counts as whole: 12.0004 gives "12", while 12.5 falls through
    // and gives "12.5".
    if (std::fabs(v - std::round(v)) < 0.001f) return std::to_string(static_cast<int>(std::lround(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
} // namespace

void WeaponSelectionManager::Awake() { Instance = this; }

void WeaponSelectionManager::OnDisable() {
    if (animations_ == 0) return;
    // Set to zero rather than decremented, because several animations may be running at once.
    animations_ = 0;
    ProgressUi::Show(fadeImage, false);
    ProgressUi::Sfx(false, "Round");
}

int WeaponSelectionManager::WeaponCount() const {
    // A missing catalogue counts as zero weapons, so the callers' range checks also guard the
    // pointer.
    return _allWeaponData ? static_cast<int>(_allWeaponData->_Weapon.size()) : 0;
}

void WeaponSelectionManager::ModeNextCharacter() {
    if (cameraMovement) cameraMovement->gameObject().SetActive(true);
    // The stored number is checked in ShowWeapon. Passing false leaves the model at the old
    // SelectWeapon alone; WeaponOff hides it when the shop is left.
    ShowWeapon(Prefs::GetInt(PrefKeys::Weapon), false);
}

void WeaponSelectionManager::Previousbtn() {
    int n = WeaponCount();
    if (n == 0) return ShowWeapon(0, true);   // names the missing catalogue
    // Steps back with wrap-around: with 5 weapons, 0 goes to 4 and 3 goes to 2.
    ShowWeapon(SelectWeapon - 1 < 0 ? n - 1 : SelectWeapon - 1, true);
}

void WeaponSelectionManager::Nextbtn() {
    int n = WeaponCount();
    if (n == 0) return ShowWeapon(0, true);
    ShowWeapon(SelectWeapon + 1 >= n ? 0 : SelectWeapon + 1, true);
}

void WeaponSelectionManager::onClickSelectWeapon(int id) { ShowWeapon(id, true); }

// A weapon the catalogue does not have is a fault of the scene or the data: the shown weapon
// stays as it was, so a later ad cannot count toward a weapon nobody saw.
void WeaponSelectionManager::ShowWeapon(int w, bool hidePrevious) {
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
    auto& models = modelss.Models;
    // Gives null for an index past the list or an empty slot, so the scene may hold fewer models
    // than the catalogue has weapons.
    auto model = [&](int i) -> GameObject* {
        return i >= 0 && i < static_cast<int>(models.size()) ? models[static_cast<size_t>(i)].Get() : nullptr;
    };
    // Must run before SelectWeapon changes, since it hides the old model by its index. Choosing
    // the weapon already shown switches its model off and then on again.
    if (hidePrevious && model(SelectWeapon)) model(SelectWeapon)->SetActive(false);
    SelectWeapon = w;
    shown_ = true;
    if (GameObject* m = model(w)) m->SetActive(true);
    else if (!models.empty())
        Debug::LogWarning("WeaponSelectionManager: modelss.Models has no model for weapon " + std::to_string(w));
    for (auto& sel : SelImage) ProgressUi::Show(sel, false);
    if (w < static_cast<int>(SelImage.size())) ProgressUi::Show(SelImage[static_cast<size_t>(w)], true);
    // What this weapon's ad count already is, so the player sees "1/3" before the next ad too.
    _currentAdWatched = Prefs::GetInt(PrefKeys::AdsToWatch(w));
    // UpdateUI comes first: it shows the upgrade button for an owned weapon, and UpdateUIStat then
    // hides it when no stage is left. The other way round, a fully upgraded weapon would get its
    // button back.
    UpdateUI();
    UpdateUIStat();
}

void WeaponSelectionManager::UpdateUI() {
    if (!shown_ || SelectWeapon >= WeaponCount()) return;
    // A copy of the record, refreshed on each call. AdsToWatchNum below is the target that
    // UnlockWithAd later compares against.
    iInfo = _allWeaponData->_Weapon[static_cast<size_t>(SelectWeapon)];
    AdsToWatchNum = iInfo.videoAdcount;
    SetText(TotalAdsWatch, "/" + std::to_string(iInfo.videoAdcount));
    SetText(WatchAds, std::to_string(_currentAdWatched));
    SetText(_WeaponNameText, iInfo.WeaponName);
    // All three are cleared first, so that at most one unlock button is visible, whichever weapon
    // was shown before.
    ProgressUi::Show(_unlockWithCoinsBtn, false);
    ProgressUi::Show(_unlockWithGemsBtn, false);
    ProgressUi::Show(_unlockWithAdsBtn, false);
    const bool owned = Prefs::GetInt(PrefKeys::Buy(SelectWeapon)) != 0;
    ProgressUi::Show(UpgradeBtn, owned);
    // A locked weapon says how to get it; an owned one what it is good for.
    SetText(_unlockTipText, owned ? iInfo.itemDescription : iInfo._unlockTip);
    if (!owned) {
        // One price serves both labels; the unlock type decides which button, and so which
        // currency, the player sees.
        SetText(_coinsPriceText, std::to_string(iInfo.WeaponPrice));
        SetText(_gemsPriceText, std::to_string(iInfo.WeaponPrice));
        switch (iInfo._unlockType) {
            case UnlockType::videoAd: ProgressUi::Show(_unlockWithAdsBtn, true); break;
            case UnlockType::gems: ProgressUi::Show(_unlockWithGemsBtn, true); break;
            case UnlockType::coins: ProgressUi::Show(_unlockWithCoinsBtn, true); break;
            case UnlockType::reward: break;   // only a reward grants it
        }
    }
    // Every lock is redrawn, not just the shown weapon's, so a purchase clears its thumbnail at
    // once.
    for (size_t i = 0; i < lockImage.size(); ++i) ProgressUi::Show(lockImage[i], Prefs::GetInt(PrefKeys::Buy(static_cast<int>(i))) == 0);
    // The levels need weapon 0; the shop opened from the main panel (or before any mode was
    // chosen) leads to no level at all.
    const int mode = MainMenuController::currentModeSelect();
    ProgressUi::Show(NextSelectBtn, Prefs::GetInt(PrefKeys::Buy(0)) == 1 && mode != static_cast<int>(GameMode::Shop) &&
                                        mode != static_cast<int>(GameMode::None));
}

void WeaponSelectionManager::UpdateUIStat() {
    if (!shown_ || SelectWeapon >= WeaponCount()) return;
    const WeponData& weapon = _allWeaponData->_Weapon[static_cast<size_t>(SelectWeapon)];
    const auto& stages = weapon._stats._UpGradeStateFeature;
    // The number of stages bought, which is also the index of the next one. At 2, marks 0 and 1
    // are lit, stages[1] supplies the bonus and stages[2] the next price.
    const int u = Prefs::GetInt(PrefKeys::UpgradeWeapon(SelectWeapon));
    for (size_t i = 0; i < UpdateStageCheckBtn.size(); ++i) ProgressUi::Show(UpdateStageCheckBtn[i], static_cast<int>(i) < u);
    float bonus = 0;
    if (u >= 1 && u <= static_cast<int>(stages.size())) {
        const UpgradeFeature& stage = stages[static_cast<size_t>(u - 1)];
        // The bonus of the latest stage alone; earlier stages are not summed, so each stage's
        // value has to be the full bonus at that level.
        bonus = stage.ValueWeaponUpgrade;
        GameObject* model = SelectWeapon < static_cast<int>(modelss.Models.size())
                                ? modelss.Models[static_cast<size_t>(SelectWeapon)].Get()
                                : nullptr;
        WeaponManager* look = model ? model->GetComponent<WeaponManager>() : nullptr;
        // A stage without a material path leaves the model's look as it is, as does a weapon with
        // no stage bought.
        if (look && !stage.UpgradeGunMaterial.empty()) {
            std::string error;
            if (auto material = Material::LoadAsset(stage.UpgradeGunMaterial, error)) look->SetMaterialGun(material);
            else Debug::LogError("WeaponSelectionManager: " + error);
        }
    }
    const struct {
        const Ref<Image>& bar;
        const Ref<Text>& value;
        float stat;
    } bars[] = {
        {DamageBarFillImage, DamageValue, weapon._stats._damage},
        {ReChargeBarFillImage, ReChargeValue, weapon._stats._Recharge},
        {FireRateBarFillImage, FireRateValue, weapon._stats._Fire},
        {StrengthBarFillImage, StrengthRangeValue, weapon._stats._Strength},
    };
    for (auto& b : bars) {
        // The same bonus goes to all four stats. A stat of 75 with a bonus of 30 fills 105 / 150 =
        // 0.7 of the bar; a sum of 170 stops at a full bar, though its label still reads "170".
        if (b.bar) b.bar->fillAmount = std::clamp((bonus + b.stat) / kStatFull, 0.0f, 1.0f);
        SetText(b.value, StatText(bonus + b.stat));
    }
    // Hides the button both when the last stage is bought and when the catalogue lists no further
    // stage, so no outdated price stays on offer.
    if (u < AllWeaponData::StageCount && u >= 0 && u < static_cast<int>(stages.size()))
        SetText(UpdateCOinPrice, std::to_string(stages[static_cast<size_t>(u)].UpdateStateprize));
    else
        ProgressUi::Show(UpgradeBtn, false);
}

void WeaponSelectionManager::UnlockBtn(int type) {
    if (!shown_ || SelectWeapon >= WeaponCount()) {
        Debug::LogError("WeaponSelectionManager.UnlockBtn(" + std::to_string(type) +
                        "): no weapon is shown in the shop; nothing was unlocked");
        return;
    }
    const int w = SelectWeapon;
    const int p = _allWeaponData->_Weapon[static_cast<size_t>(w)].WeaponPrice;
    CurrencyManager* wallet = CurrencyManager::instance.Get();
    // Only the two paid routes need a wallet; the ad route still works without one.
    if ((type == 0 || type == 2) && !wallet) {
        Debug::LogError("WeaponSelectionManager.UnlockBtn: no CurrencyManager in this run; nothing was bought");
        return;
    }
    switch (type) {
        case 2:
            // The balance is checked before anything is written, so a refusal leaves the store
            // untouched. An exact match is enough: 500 gems buy at 500, while 499 opens the panel.
            if (wallet->GetGems() < p) {
                Debug::Log("Not Yet Gems");
                ProgressUi::Show(GemsWarnPanel, true);
                UpdateUI();
                return;
            }
            Prefs::SetInt(PrefKeys::Weapon, w);
            Prefs::SetInt(PrefKeys::Buy(w), 1);
            wallet->SubtractGems(p);
            break;
        case 1:
            Prefs::SetInt(PrefKeys::Buy(w), 1);
            Prefs::SetInt(PrefKeys::Weapon, w);
            break;
        case 0:
            if (wallet->GetCoins() < p) {
                ProgressUi::Show(CoinWarnPanel, true);
                UpdateUI();
                return;
            }
            Prefs::SetInt(PrefKeys::Buy(w), 1);
            wallet->SubtractCoins(p);
            Prefs::SetInt(PrefKeys::Weapon, w);
            break;
        default: UpdateUI(); return;
    }
    // A purchase must survive the game being killed on the next frame.
    Prefs::Save();
    StartRoutine(UnlockAnimation(false));
    // Swaps the unlock button for the upgrade button and clears the lock straight away; the stat
    // side follows when the animation ends.
    UpdateUI();
}

void WeaponSelectionManager::UpdateWeaponBtn() {
    if (!shown_ || SelectWeapon >= WeaponCount()) {
        Debug::LogError("WeaponSelectionManager.UpdateWeaponBtn: no weapon is shown in the shop; nothing was upgraded");
        return;
    }
    CurrencyManager* wallet = CurrencyManager::instance.Get();
    if (!wallet) {
        Debug::LogError("WeaponSelectionManager.UpdateWeaponBtn: no CurrencyManager in this run; nothing was upgraded");
        return;
    }
    const int w = SelectWeapon;
    const auto& stages = _allWeaponData->_Weapon[static_cast<size_t>(w)]._stats._UpGradeStateFeature;
    const int coins = wallet->GetCoins();
    const int u = Prefs::GetInt(PrefKeys::UpgradeWeapon(w));
    // The stage count indexes the next stage: with 1 bought, the price is that of stages[1]. With
    // all 3 bought the price is 0, which is only logged, as the check below returns.
    const int price = u >= 0 && u <= 2 && u < static_cast<int>(stages.size()) ? stages[static_cast<size_t>(u)].UpdateStateprize : 0;
    Debug::Log(std::to_string(price));
    if (u < 0 || u > 2) {
        Debug::Log("UpdateFull");
        return;
    }
    // Only an owned weapon shows the upgrade button; a stale binding must not upgrade a locked one.
    if (Prefs::GetInt(PrefKeys::Buy(w)) == 0) {
        Debug::LogWarning("WeaponSelectionManager.UpdateWeaponBtn: weapon " + std::to_string(w) +
                          " is not owned; nothing was upgraded");
        return;
    }
    if (coins < price) {
        ProgressUi::Show(CoinWarnPanel, true);
        return;
    }
    wallet->SubtractCoins(price);
    Prefs::SetInt(PrefKeys::UpgradeWeapon(w), u + 1);
    Prefs::Save();
    // Nothing is redrawn here: the new mark, material, bars and next price appear through
    // UpdateUIStat at the end of the animation.
    StartRoutine(UnlockAnimation(true));
}

void WeaponSelectionManager::UnlockWithAd() {
    if (!shown_) {
        Debug::LogError(
            "WeaponSelectionManager.UnlockWithAd: no weapon is shown in the shop; the watched ad was not counted");
        return;
    }
    const std::string key = PrefKeys::AdsToWatch(SelectWeapon);
    // Counts on from the stored value, not from the field, which is only a copy for the label.
    _currentAdWatched = PrefKeys::ReadCount(key) + 1;
    Prefs::SetInt(key, _currentAdWatched);
    // The ad was watched for this count: it must not be lost if the game dies right after.
    Prefs::Save();
    Debug::Log(std::to_string(_currentAdWatched) + "CurrentAdWatched");
    Debug::Log(std::to_string(AdsToWatchNum) + "TotalAdsToWatched");
    // With a target of 3, the ad that takes the count from 2 to 3 unlocks. The ownership check
    // keeps further ads from unlocking, and animating, a second time.
    if (_currentAdWatched >= AdsToWatchNum && Prefs::GetInt(PrefKeys::Buy(SelectWeapon)) == 0) UnlockBtn(1);
    UpdateUI();
}

void WeaponSelectionManager::WeaponOff() {
    if (cameraMovement) cameraMovement->gameObject().SetActive(false);
    // SelectWeapon is kept, so the shop still knows its last weapon. The bound is needed because
    // there may be fewer models than weapons.
    if (SelectWeapon < static_cast<int>(modelss.Models.size()))
        ProgressUi::Show(modelss.Models[static_cast<size_t>(SelectWeapon)], false);
}

void WeaponSelectionManager::onClickNext() {
    // The levels need weapon 0 (the button is hidden until then; a stale binding must not pass).
    if (Prefs::GetInt(PrefKeys::Buy(0)) != 1) {
        Debug::Log("WeaponSelectionManager.onClickNext: weapon 0 is not owned yet; the shop stays open");
        return;
    }
    // Ads are optional here: without a manager the player simply goes on.
    if (AdsManager1* ads = AdsManager1::instance.Get()) ads->ShowInterstitialAd();
    // On by the chosen mode: its level list, or the free-mode map itself.
    MainMenuController* menu = MainMenuController::Instance.Get();
    if (!menu) {
        Debug::LogError("WeaponSelectionManager.onClickNext: no menu in this scene to go on to; the shop stays open");
        return;
    }
    menu->ShopNextBtn();
}

void WeaponSelectionManager::onClickBack() {
    if (SelectWeapon < static_cast<int>(modelss.Models.size()))
        ProgressUi::Show(modelss.Models[static_cast<size_t>(SelectWeapon)], false);
    MainMenuController* menu = MainMenuController::Instance.Get();
    // The menu takes over only if it has a shop page of its own; otherwise the shop closes itself
    // below.
    if (menu && menu->WeaponSelectionPanel) {
        // The menu walks back by the chosen mode (and puts the stage away as the page closes).
        menu->ShopBackBtn();
        return;
    }
    // A shop without the menu's pages (a test stage, a scene of its own): back just closes it.
    if (AdsManager1* ads = AdsManager1::instance.Get()) ads->ShowVanta();
    ProgressUi::Show(WeaponSelectionPanel, false);
    const int mode = MainMenuController::currentModeSelect();
    // currentModeSelect returns a reference, so this changes the mode for every reader. Only Shop
    // and None are replaced by Career; a real level mode is kept.
    if (mode == static_cast<int>(GameMode::Shop) || mode == static_cast<int>(GameMode::None))
        MainMenuController::currentModeSelect() = static_cast<int>(GameMode::Career);
    WeaponOff();
}

// Plays in two waits: fast orbit under the flash for TimetoAni, then the effect and closing sound
// for 0.5 s, 1.7 s in all by default. The flag picks the upgrade or unlock effect and sound.
Routine WeaponSelectionManager::UnlockAnimation(bool upgrade) {
    // A count rather than a flag, so animating() stays true until the last of several overlapping
    // runs ends.
    ++animations_;
    ProgressUi::Sfx(true, "Round");
    if (cameraMovement) cameraMovement->speedRotate = UnlockRotationSpeed;
    ProgressUi::Show(fadeImage, true);
    co_await Wait(TimetoAni);
    ProgressUi::Sfx(false, "Round");
    if (cameraMovement) {
        const Ref<::ParticleSystem>& effect = upgrade ? cameraMovement->ParticleSystem : cameraMovement->Unlock;
        if (effect) effect->Play();
        // The idle orbit speed is a fixed value, not the speed from before the animation, so
        // overlapping runs cannot leave the camera spinning fast.
        cameraMovement->speedRotate = 0.1f;
    }
    ProgressUi::Sfx(true, upgrade ? "NextLevel" : "UnlockMusic");
    co_await Wait(0.5f);
    ProgressUi::Show(fadeImage, false);
    // Draws whichever weapon is selected by now, which may differ from the one bought if the
    // player has moved on.
    UpdateUIStat();
    --animations_;
}
