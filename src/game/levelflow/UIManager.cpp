/*
 * Turns HUD taps into input flags on PlayerManager, object visibility, stored kit counts and scene
 * loads. Start brings the tutorial hands, weapon locks and kit count into line with the stored
 * preferences; after that the handlers act on taps. Pausing freezes the game through the global
 * Time::timeScale, which resume, home and restart set back to 1. The next-level button checks the
 * scene's level lists before it changes the shared LevelChoice.
 */
#include "game/levelflow/UIManager.h"

#include "game/ads/AdsManager1.h"
#include "game/levelflow/CarrersModeScript.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/GameManager.h"
#include "game/menus/AudioManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Device.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

Ref<UIManager> UIManager::Instance;

namespace {
PlayerManager* Player() {
    if (!PlayerManager::Instance) Debug::LogWarning("UIManager: no PlayerManager in the scene for the HUD's buttons");
    return PlayerManager::Instance.Get();
}

void ShowIf(const std::vector<Ref<GameObject>>& list, size_t i, bool show) {
    if (i < list.size() && list[i]) list[i]->SetActive(show);
}
void Show(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
// The ad manager lives from the splash on; a level started on its own has none and shows no ads.
AdsManager1* Ads() { return AdsManager1::instance.Get(); }
void Music(bool on) {
    if (GameManager::Instance) GameManager::Instance->BgMusic("GameMusic", on);
}
// Whether this level scene has a template for the level `c` names, so Next never loads an
// empty world: the career's chapters are CarrersModeScript's, the other modes' levels the
// playing ChaptersScripts'.
bool LevelInScene(const LevelChoice& c) {
    const ChaptersScripts* levels = ChaptersScripts::Instance.Get();
    if (c.currentModeSelect == static_cast<int>(GameMode::Career)) {
        const CarrersModeScript* career = CarrersModeScript::Instance.Get();
        // Chapters and levels count from 1 but the lists from 0, so chapter 3 reads Chapters[2].
        // The clamp keeps a zero or negative number from wrapping to a huge size_t; the separate
        // >= 1 test is still needed, because a clamped 0 would otherwise pass for the first entry.
        const size_t chapter = static_cast<size_t>(std::max(0, c.currentChapter - 1));
        const GameObject* o = career && c.currentChapter >= 1 && chapter < career->Chapters.size()
                                  ? career->Chapters[chapter].Get()
                                  : nullptr;
        // A chapter out of range or with an empty entry leaves levels null, which the return below
        // reports as no level.
        levels = o ? o->GetComponent<ChaptersScripts>() : nullptr;
    }
    const size_t i = static_cast<size_t>(std::max(0, c.currentLevel - 1));
    return levels && c.currentLevel >= 1 && i < levels->Levels.size() && levels->Levels[i];
}
void Load(const Ref<Loading>& loading, int scene) {
    if (loading) loading->LoadScene(scene);
    else SceneManager::LoadScene(scene);
}
} // namespace

void UIManager::Awake() { Instance = this; }

void UIManager::Start() {
    const bool tutorialDone = Prefs::GetInt(PrefKeys::Tuortial, 0) != 0;
    for (const auto& hand : Hand) Show(hand, !tutorialDone);
    OnStartGunSystem();
    const int kits = PrefKeys::ReadCount(PrefKeys::HealthKit, PrefKeys::HealthKitDefault);
    if (NbrOfHealthKit) NbrOfHealthKit->text = std::to_string(kits);
    if (kits <= 0) Show(Adshealthbth, true);
}

void UIManager::OnStartGunSystem() {
    // The weapon in hand is the player's whatever the store says (a fresh save owns nothing yet
    // but starts with the first weapon drawn): its button never shows a lock.
    const int inHand = WeaponInHand();
    // When no weapon is found in hand, inHand is -1 and matches no button, so each weapon with a
    // stored value of 0 shows its lock.
    for (size_t i = 0; i < WeaponSwitchLockBtn.size(); ++i)
        Show(WeaponSwitchLockBtn[i],
             Prefs::GetInt(PrefKeys::Buy(static_cast<int>(i)), 0) == 0 && static_cast<int>(i) != inHand);
}

int UIManager::WeaponInHand() {
    // Reads PlayerManager directly instead of through Player(), so a scene without one gives -1
    // and logs no warning.
    const PlayerManager* p = PlayerManager::Instance.Get();
    const auto* guns = p ? p->ChangingGun.Get() : nullptr;
    if (!guns) return -1;
    const auto& list = guns->EntAnimList;
    // Entries are matched by their model object. The null test keeps an unset current model from
    // matching an entry that has no model either.
    for (size_t i = 0; i < list.size(); ++i)
        if (guns->CurrentAnimator.gameObjForAnimator && list[i].gameObjForAnimator == guns->CurrentAnimator.gameObjForAnimator)
            return static_cast<int>(i);
    // Before the roster's first frame: the model it will show.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].currentAnimator) return static_cast<int>(i);
    return -1;
}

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
    // The toggle is kept here and copied to the player: the first tap aims, the second stops.
    Scopenow = !Scopenow;
    if (auto* p = Player()) p->Scope = Scopenow;
}

void UIManager::Sit() {
    Sitnow = !Sitnow;
    if (auto* p = Player()) p->Sit = Sitnow;
}

void UIManager::switchGun(int SelecteWeapon) {
    if (Prefs::GetInt(PrefKeys::Buy(SelecteWeapon), 0) != 1) return;
    // Visits every button, so choosing weapon 2 lights index 2 and clears the rest.
    // WeaponSelectBtn sets the number of turns, and ShowIf skips a list that is shorter.
    for (size_t i = 0; i < WeaponSelectBtn.size(); ++i) {
        bool selected = static_cast<int>(i) == SelecteWeapon;
        ShowIf(WeaponImaget, i, selected);
        ShowIf(WeaponSelectBtn, i, selected);
        ShowIf(WeaponInnerBarImaget, i, selected);
    }
    if (auto* p = Player()) p->SwitchGun(SelecteWeapon);
}

void UIManager::HealthFullBtn() {
    // Once the level is won or lost a kit saves nobody, and an advertisement would cover the
    // result banner.
    if (ChaptersScripts::LevelEnded()) return;
    int k = PrefKeys::ReadCount(PrefKeys::HealthKit, PrefKeys::HealthKitDefault);
    if (k <= 0) {
        if (rwd) rwd->ShowRewardedAd(7);
        else Debug::LogError("UIManager: rwd is not set; the heal offer cannot be shown");
        return;
    }
    // The Health is found before the count is touched, so a missing player costs no kit.
    Health* health = GameManager::Instance && GameManager::Instance->FPP_Player
                         ? GameManager::Instance->FPP_Player->GetComponent<Health>()
                         : nullptr;
    if (!health) {
        Debug::LogError("UIManager: the player (GameManager.FPP_Player) has no Health; no kit is used");
        return;
    }
    // At full health the tap ends here, before the kit is spent.
    if (health->health >= 100) return;
    health->health = 100;
    if (auto* particle = health->GetComponentInChildren<ParticleSystem>()) particle->Play();
    if (AudioManager::instance) AudioManager::instance->PlaySFX("Heal");
    k -= 1;
    if (NbrOfHealthKit) NbrOfHealthKit->text = std::to_string(k);
    Prefs::SetInt(PrefKeys::HealthKit, k);
    // Using the last kit (1 to 0) brings up the badge, and the next tap takes the advertisement
    // branch above.
    if (k == 0) Show(Adshealthbth, true);
}

void UIManager::GiveHealToPlayer() {
    Debug::Log("Heal now");
    // Works from the stored count: 0 becomes 1, so the badge can go and the next heal tap finds a
    // kit to use.
    int k = PrefKeys::ReadCount(PrefKeys::HealthKit, PrefKeys::HealthKitDefault) + 1;
    if (NbrOfHealthKit) NbrOfHealthKit->text = std::to_string(k);
    Prefs::SetInt(PrefKeys::HealthKit, k);
    Show(Adshealthbth, false);
}

void UIManager::OnApplicationPause(bool paused) {
    // A timeScale of 0 means the game is already frozen, so no pause menu is opened over it.
    // Nothing happens on the return to the application: the menu stays until a button closes it.
    bool inFight = GameControllPanel && GameControllPanel->activeInHierarchy() && Time::timeScale > 0;
    if (paused && inFight && PausePanel && !PausePanel->activeSelf()) PauseBtn();
}

void UIManager::PauseBtn() {
    if (Device::IsNetworkReachable())
        if (auto* ads = Ads()) ads->RequestBigBanner();
    Music(false);
    if (GameManager::Instance) GameManager::Instance->PlaySfx("Pause");
    Time::timeScale = 0;
    Show(PausePanel, true);
}

void UIManager::ResumeBtn() {
    if (auto* ads = Ads()) {
        ads->CloseBigBanner();
        ads->ShowInterstitialAd();
    }
    Show(PausePanel, false);
    Time::timeScale = 1;
    Music(true);
}

void UIManager::HomeBtn() {
    if (auto* ads = Ads()) {
        ads->CloseBigBanner();
        ads->ShowVanta();
    }
    // timeScale is global rather than part of the scene, so it is reset before leaving; otherwise
    // the pause's 0 would carry over into the menu.
    Time::timeScale = 1;
    Music(false);
    Load(_loading, 1);
}

void UIManager::RestartBtn() {
    if (auto* ads = Ads()) {
        ads->CloseBigBanner();
        ads->ShowInterstitialAd();
    }
    Time::timeScale = 1;
    // LevelChoice is left as it was, so the level scene starts with the same mode, chapter and
    // level.
    Load(_loading, 2);
}

void UIManager::NextLevelBtn() {
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    LevelChoice& choice = LevelChoice::Current();
    // Advances a copy, so the shared choice still names the level just played if the next one
    // turns out not to exist.
    LevelChoice next = choice;
    next.AdvanceToNextLevel();
    if (!LevelInScene(next)) {
        // The last level this build has: back to the menu's list of this mode's levels.
        Debug::Log("UIManager: mode " + std::to_string(next.currentModeSelect) + " has no level " +
                   std::to_string(next.currentLevel) +
                   (next.currentModeSelect == static_cast<int>(GameMode::Career) ? " in chapter " + std::to_string(next.currentChapter) : std::string()) +
                   " in this build; back to the level list");
        // Taken from the unadvanced choice: after the last level of chapter 2 the list opens at
        // chapter 2, even if next already points to chapter 3.
        choice.returnToListMode = choice.currentModeSelect;
        choice.returnToListChapter = choice.currentChapter;
        Time::timeScale = 1;
        Music(false);
        Load(_loading, 1);
        return;
    }
    // Stored before loading, so the choice already names the new level when the level scene comes
    // up.
    choice = next;
    Load(_loading, 2);
}
