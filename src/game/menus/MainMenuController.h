#pragma once
// The menu scene's controller: its pages (main panel, mode choice, chapter list, level list,
// free-mode map list, and the weapon shop between the choice and the level), the highlight
// frames of what is chosen, the back key, quitting, the web links and the menu's sounds. The
// chosen mode lives in LevelChoice so the level scene can still read it through this class
// once the menu scene is gone.
//
// The road to a level: PLAY → mode → (career) chapter → shop → level list → loading; (free
// mode) map list → shop → loading; (flying, transport) shop → level list. The shop is one page,
// opened by GoToShop(); its next button calls ShopNextBtn() and its back button ShopBackBtn(),
// which return by the chosen mode. The main panel's SHOP button opens the same page with no
// level after it (ShopBtn, mode 10): back closes it. While the scene has no shop panel the road
// goes straight on.
#include <string>
#include <vector>

#include "game/menus/LevelChoice.h"
#include "game/menus/Loading.h"
#include "game/progress/DailyRewardManager.h"
#include "platform/Scene.h"

class MainMenuController : public Behaviour {
public:
    static Ref<MainMenuController> Instance;

    // The chosen mode code (see GameMode); readable after the menu scene is gone.
    static int& currentModeSelect() { return LevelChoice::Current().currentModeSelect; }
    int currentFreeModeSelect = 0;               // 1-based free-mode map

    // Highlight frames: entry i is lit when the matching choice is i + 1.
    std::vector<Ref<GameObject>> ModeSel_Frame;
    std::vector<Ref<GameObject>> ChapterSel_Frame;
    std::vector<Ref<GameObject>> LevelSel_Frame;
    std::vector<Ref<GameObject>> FreeModeSel_Frame;
    // The free-mode map buttons, entry i for map i + 1; maps the content does not have are hidden.
    std::vector<Ref<GameObject>> FreeModeBtn;
    // The first-play pointers, shown while the tutorial is not done.
    std::vector<Ref<GameObject>> tuortialHand;
    std::vector<Ref<GameObject>> TuortialFadeImg;

    // Pages: one shows at a time.
    Ref<GameObject> MainPanel, ModeSelePanel, ChapterSelePanel, LevelSelePanel, FreeModeSelPanel,
        WeaponSelectionPanel;
    // Buttons of the main panel that sit beside it in the scene (the features' buttons along the
    // bottom): shown exactly while the main panel is.
    std::vector<Ref<GameObject>> MainPanelButtons;
    // Panels over the pages.
    Ref<GameObject> DailyRewardPanel, GemsWarnPanel, CoinWarnPanel;
    // Every other panel that opens over a page (settings, controls, the shop's and the
    // profile's dialogs): the back key closes the last one shown.
    std::vector<Ref<GameObject>> Overlays;
    Ref<GameObject> SettingsPanel;               // opened by the main panel's cog
    Ref<GameObject> QuitDialog;                  // "leave the game?"; the back key on the main panel
    Ref<GameObject> QuitBtn;                     // the main panel's quit button: desktops only
    Ref<GameObject> WeaponSelectionCamera, MainMenuCamera;
    Ref<DailyRewardManager> _dailyManager;       // answers whether a daily reward is ready
    Ref<GameObject> ClaimImg;                    // the badge shown while a daily reward is ready
    Ref<GameObject> ChapterLockTxt;              // replayed when a locked chapter is pressed
    Ref<GameObject> OfflineTxt;                  // shown when a web page cannot open offline
    Ref<Loading> _loading;

    // Web pages (http or https only).
    std::string MoreGameUrl;                     // the maker's store page
    std::string RateUsUrl;                       // the store's address; the application id follows it
    std::string FeedBackUrl;

    // Progress copied from the store at the first frame.
    int ChapterAt = 0, LevelAt = 0, FlyLevelAt = 0, TransportLevelAt = 0;

    void Awake() override;
    void Start() override;
    void Update() override;                      // the back key; the daily badge as the clock moves

    // Mode choice.
    void PlayBtn();                              // main panel → mode choice
    void ModeNbr(int i);
    void ModeSelectFrame();
    void ModeNextBtn();
    void ModeBackBtn();
    // Chapter choice.
    void ChapterNbr(int i);
    void ChapterSelectFrame(int x);
    void ChapterNextBtn();
    void ChapterBackBtn();
    // The shop between the choice and the level.
    void GoToShop();
    void ShopBtn();                              // the main panel's SHOP: the shop alone
    void ShopNextBtn();
    void ShopBackBtn();
    // Level choice.
    void Setlvl();
    void LevelNbr(int i);
    void LevelSelectFrame();
    void LevelNextbtn();
    void LevelBackBtn();
    // Free mode.
    void FreeModeNbr(int i);
    void FreeModeSelectFrame();
    void FreeModeNextbtn();
    void FreeModeBackBtn();
    // Leaving, and the back key.
    void BackKey();
    void SettingsBtn();
    void QuitGame();                             // the quit button: asks first
    void QuitYes();
    void QuitNo();
    // Web links.
    void MoreGame();
    void RateUs();
    void FeedBack();
    // Sounds and start-up parts.
    void PlaySfx(std::string sfx);
    void StopSfx(std::string sfx);
    void BgMusic(std::string bg, bool Action);
    void TuortialStart();
    void DailyRewClaimCheck();

    // Shows or hides the main panel together with its buttons beside it (the name box at the
    // first launch covers all of it).
    void ShowMainPanel(bool show);

    // The page on screen, null when none is.
    GameObject* CurrentPage() const;
    // Whether this build runs on a desktop (the quit button shows there; phones leave by their
    // back key).
    static bool OnDesktop();

    GS_METHODS(MainMenuController, PlayBtn, ModeNbr, ModeNextBtn, ModeBackBtn, ChapterNbr, ChapterSelectFrame,
               ChapterNextBtn, ChapterBackBtn, GoToShop, ShopBtn, ShopNextBtn, ShopBackBtn, Setlvl, LevelNbr, LevelNextbtn, LevelBackBtn,
               FreeModeNbr, FreeModeNextbtn, FreeModeBackBtn, BackKey, SettingsBtn, QuitGame, QuitYes, QuitNo, MoreGame, RateUs,
               FeedBack, PlaySfx, StopSfx, BgMusic)
    GS_FIELDS(MainMenuController, ModeSel_Frame, ChapterSel_Frame, LevelSel_Frame, FreeModeSel_Frame, FreeModeBtn,
              tuortialHand, TuortialFadeImg, MainPanel, ModeSelePanel, ChapterSelePanel, LevelSelePanel,
              FreeModeSelPanel, WeaponSelectionPanel, MainPanelButtons, DailyRewardPanel, GemsWarnPanel, CoinWarnPanel, Overlays,
              SettingsPanel, QuitDialog, QuitBtn, WeaponSelectionCamera, MainMenuCamera, _dailyManager, ClaimImg, ChapterLockTxt, OfflineTxt,
              _loading, MoreGameUrl, RateUsUrl, FeedBackUrl)

    // How often the main panel asks again whether a daily reward came due [s of unscaled time].
    static constexpr double kClaimCheckSeconds = 1;

private:
    double nextClaimCheck_ = 0;
    void Open(const Ref<GameObject>& page);     // shows one page, hides the others
    void OpenLevelList();
    void StartLevel();
    void OpenUrl(const std::string& url, const char* what);
};
