#pragma once
// The level's HUD controller: every panel, label and button of the in-level screen that other
// parts of the game write into, the action buttons (which only set the player's input flags),
// the weapon and heal buttons, and the menu buttons (pause, resume, home, restart, next level).
#include <vector>

#include "game/ads/RewardedAdManager.h"
#include "game/menus/Loading.h"
#include "game/weapons/CountAmmo.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class UIManager : public Behaviour {
public:
    static Ref<UIManager> Instance;

    Ref<GameObject> GameControllPanel;              // the on-screen controls
    Ref<GameObject> ObjectivePanel;                 // the objective dialogue (carries TypeWriterEffect1)
    Ref<GameObject> GameWinPanel;                   // victory panel
    Ref<GameObject> PausePanel;                     // pause menu
    Ref<GameObject> GameOverPanel;                  // defeat panel
    Ref<GameObject> GameOverBarPanel;               // defeat banner
    Ref<GameObject> GameWinBarPanel;                // victory banner
    Ref<GameObject> AimingImage;                    // the crosshair, hidden while aiming
    Ref<GameObject> Fade_Image;                     // dims the level during the objective dialogue
    Ref<GameObject> ChapterWinLogo;                 // chapter or mode finished badge
    Ref<GameObject> WinNextBtn;                     // the victory panel's next-level button
    Ref<GameObject> WinDoubleRewardBtn;             // the victory panel's 2X REWARD offer: gone once the prize is doubled
    Ref<GameObject> LevelLogo;                      // shown last on the victory panel
    Ref<GameObject> GameTimer;                      // the level countdown; shown when the dialogue ends
    Ref<GameObject> Adshealthbth;                   // heal-by-advertisement badge, shown while no kit is left
    Ref<GameObject> GameOverKillCou;                // free-mode kill count box
    Ref<Image> PlayerHealthFill;                    // health bar fill
    std::vector<Ref<GameObject>> Hand;              // tutorial pointing hands
    Ref<GameObject> FireHands;                      // fire-button hint, hidden at the first shot
    Ref<Text> TextHealth;                           // health percentage
    Ref<Text> W_MZombiesKillTxT;                    // the wave objective's kill count line
    Ref<Text> WinLevel_Nbr;                         // level number on the victory panel
    Ref<Text> TotalCoinWinText;                     // victory prize
    Ref<Text> TotalGemsWinText;
    Ref<Text> TotalCoinlossText;                    // defeat prize
    Ref<Text> TotalGemslossText;
    Ref<Text> NbrOfHealthKit;                       // first-aid kits held
    Ref<Text> FreeModeKill;                         // free-mode kill count
    Ref<Text> WeaponStageNbr;                       // upgrade stage of the weapon in hand
    Ref<Text> WeapoonNAme;                          // name of the weapon in hand
    std::vector<Ref<GameObject>> WeaponSwitchLockBtn;    // lock overlay of each weapon button, by weapon index
    std::vector<Ref<GameObject>> WeaponSelectBtn;   // selection highlight of each weapon button
    std::vector<Ref<GameObject>> WeaponImaget;      // weapon picture of each button (at least as long)
    std::vector<Ref<GameObject>> WeaponInnerBarImaget;   // inner bar of each button (at least as long)
    Ref<TweenAnimation> HitEffect;                  // screen flash when an enemy attack hits
    Ref<Loading> _loading;                          // the scene loader
    Ref<RawImage> Blood;                            // full-screen blood overlay; its opacity shows low health
    Ref<CountAmmo> counterAmmo;                     // ammunition label
    bool Scopenow = false;                          // aim toggle
    bool Sitnow = false;                            // crouch toggle
    Ref<RewardedAdManager> rwd;                     // rewarded advertisements

    void Awake() override;
    void Start() override;
    // Going away mid-fight opens the pause menu: the player comes back to it, not to a fight.
    void OnApplicationPause(bool paused) override;

    // Action buttons: pressed (true) and released (false), or tapped.
    void Fire(bool pointer);
    void Run(bool pointer);
    void Reload(bool pointer);
    void jump(bool pointer);
    void Scope();
    void Sit();
    // A weapon button: only an owned weapon ("Buy" + n is 1) is switched to.
    void switchGun(int SelecteWeapon);
    void HealthFullBtn();
    // Menu buttons.
    void PauseBtn();
    void ResumeBtn();
    void HomeBtn();
    void RestartBtn();
    void NextLevelBtn();
    // Weapon buttons of weapons not owned carry their lock.
    void OnStartGunSystem();
    // The weapon number of the model the player holds (or will hold at the first frame), or -1.
    static int WeaponInHand();
    // A watched heal advertisement grants one first-aid kit; health itself is not changed.
    void GiveHealToPlayer();

    GS_METHODS(UIManager, Fire, Run, Reload, jump, Scope, Sit, switchGun, HealthFullBtn, PauseBtn, ResumeBtn, HomeBtn,
               RestartBtn, NextLevelBtn, OnStartGunSystem, GiveHealToPlayer)
    GS_STATE(UIManager, Scopenow, Sitnow)
    GS_FIELDS(UIManager, GameControllPanel, ObjectivePanel, GameWinPanel, PausePanel, GameOverPanel, GameOverBarPanel,
              GameWinBarPanel, AimingImage, Fade_Image, ChapterWinLogo, WinNextBtn, WinDoubleRewardBtn, LevelLogo, GameTimer,
              Adshealthbth, GameOverKillCou, PlayerHealthFill, Hand, FireHands, TextHealth, W_MZombiesKillTxT,
              WinLevel_Nbr, TotalCoinWinText, TotalGemsWinText, TotalCoinlossText, TotalGemslossText, NbrOfHealthKit,
              FreeModeKill, WeaponStageNbr, WeapoonNAme, WeaponSwitchLockBtn, WeaponSelectBtn, WeaponImaget,
              WeaponInnerBarImaget, HitEffect, _loading, Blood, counterAmmo, rwd)
};
