/*
 * Drives the menu as a set of pages of which Open shows one at a time. The way to a level runs
 * from the mode page through the chapter or free-mode map page to the weapon shop, then to the
 * level list, which free mode skips, and ends in StartLevel. Each step branches on the current
 * mode, so the mode must be set before a NEXT or BACK handler runs. CareerModeManager lays out the
 * level buttons and says which levels exist; it and the other managers are optional, and each use
 * checks for null.
 */
#include "game/menus/MainMenuController.h"

#include "game/ads/AdsManager1.h"
#include "game/menus/AudioManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/WeaponSelectionManager.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/UI.h"

Ref<MainMenuController> MainMenuController::Instance;

namespace {
void ShowPanel(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
// A panel that is itself active but sits under an inactive parent counts as not shown, as does an
// unset one.
bool PanelShown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
// Lights entry j of a frame list exactly when `chosen` is j + 1.
void LightFrames(const std::vector<Ref<GameObject>>& frames, int chosen) {
    // A choice of 2 lights entry 1 and darkens the rest; a choice of 0 darkens them all.
    for (size_t j = 0; j < frames.size(); ++j) ShowPanel(frames[j], chosen == static_cast<int>(j) + 1);
}
AdsManager1* Ads() { return AdsManager1::instance.Get(); }
CareerModeManager* Career() { return CareerModeManager::Instance.Get(); }
GameMode Mode() { return static_cast<GameMode>(MainMenuController::currentModeSelect()); }
} // namespace

void MainMenuController::Awake() {
    Instance = this;
    // Entering the menu starts a new choice.
    LevelChoice::Current().currentModeSelect = 0;
}

void MainMenuController::Start() {
    Application::targetFrameRate = 90;
    TuortialStart();
    BgMusic("MainMenu", true);
    // Progress indexes are 0-based while the frames take 1-based numbers, hence the + 1 in the
    // calls below: a stored 0 lights the first frame.
    ChapterAt = Prefs::GetInt(PrefKeys::ChapterAt, 0);
    LightFrames(ChapterSel_Frame, ChapterAt + 1);
    // Depends on ChapterAt read above: this is the progress within the furthest open chapter.
    LevelAt = Prefs::GetInt(PrefKeys::LevelAt(ChapterAt), 0);
    LightFrames(LevelSel_Frame, LevelAt + 1);
    FlyLevelAt = Prefs::GetInt(PrefKeys::FlyLevel, 0);
    TransportLevelAt = Prefs::GetInt(PrefKeys::TransportLevel, 0);
    DailyRewClaimCheck();
    ShowPanel(QuitBtn, OnDesktop());
    ShowPanel(QuitDialog, false);
    ShowPanel(OfflineTxt, false);
    // Free-mode maps the content does not have are not offered.
    const int maps = Career() ? Career()->LevelCount(static_cast<int>(GameMode::FreeMode)) : 0;
    // With two maps, entries 0 and 1 are shown; without a CareerModeManager the count is 0 and all
    // are hidden.
    for (size_t i = 0; i < FreeModeBtn.size(); ++i) ShowPanel(FreeModeBtn[i], static_cast<int>(i) < maps);
    // Coming back from a level whose next level this build does not have: its level list.
    LevelChoice& back = LevelChoice::Current();
    if (back.returnToListMode != 0) {
        const int mode = back.returnToListMode, chapter = back.returnToListChapter;
        // Both values are copied out first and then cleared, so the jump to the list happens once
        // and not on every later entry to the menu.
        back.returnToListMode = back.returnToListChapter = 0;
        // The mode has to be set before onClickChapter, which picks the list by it. ChapterNbr
        // takes the 1-based chapter and onClickChapter the 0-based one: chapter 2 is passed as 2
        // and then as 1.
        ModeNbr(mode);
        if (mode == static_cast<int>(GameMode::Career)) ChapterNbr(std::max(1, chapter));
        if (Career()) Career()->onClickChapter(std::max(1, chapter) - 1);
        OpenLevelList();
    }
}

bool MainMenuController::OnDesktop() {
    const std::string p = Device::platformName();
    return p != "Android" && p != "iOS";
}

void MainMenuController::Update() {
    // Escape on a desktop, the back key on a phone.
    if (Input::GetKeyDown("escape") || Input::GetKeyDown("ac back")) BackKey();
    // A day can come round while the player looks at the main panel (or after the reward panel
    // closed over it): the badge follows the clock, asked about once a second.
    if (PanelShown(MainPanel) && Time::unscaledTime >= nextClaimCheck_) DailyRewClaimCheck();
}

// Looks from the shop back towards the main panel, so if two pages are active at once, the one
// further along the way to a level wins. Null means that no page is visible.
GameObject* MainMenuController::CurrentPage() const {
    for (const Ref<GameObject>* p : {&WeaponSelectionPanel, &LevelSelePanel, &FreeModeSelPanel, &ChapterSelePanel,
                                     &ModeSelePanel, &MainPanel})
        if (PanelShown(*p)) return p->Get();
    return nullptr;
}

void MainMenuController::Open(const Ref<GameObject>& page) {
    // Leaving the shop puts its weapon and camera away, whichever page comes next.
    const bool leavingShop = PanelShown(WeaponSelectionPanel) && page.Get() != WeaponSelectionPanel.Get();
    for (const Ref<GameObject>* p : {&MainPanel, &ModeSelePanel, &ChapterSelePanel, &LevelSelePanel, &FreeModeSelPanel,
                                     &WeaponSelectionPanel})
        if (p->Get() != page.Get()) ShowPanel(*p, false);
    ShowPanel(page, true);
    // The main panel's buttons are separate objects and have to follow it. An unset page hides
    // them along with all the pages.
    for (auto& b : MainPanelButtons) ShowPanel(b, page && page.Get() == MainPanel.Get());
    ShowPanel(ChapterLockTxt, false);
    if (page && page.Get() == MainPanel.Get()) DailyRewClaimCheck();
    // The shop's camera shows its weapon; every other page is drawn over the menu's camera.
    const bool shop = page && page.Get() == WeaponSelectionPanel.Get();
    ShowPanel(WeaponSelectionCamera, shop);
    ShowPanel(MainMenuCamera, !shop);
    if (leavingShop)
        if (WeaponSelectionManager* s = WeaponSelectionManager::Instance.Get()) s->WeaponOff();
}

// Switches the main panel and its buttons alone; unlike Open, it leaves the other pages and the
// cameras as they are.
void MainMenuController::ShowMainPanel(bool show) {
    ShowPanel(MainPanel, show);
    for (auto& b : MainPanelButtons) ShowPanel(b, show);
    if (show) DailyRewClaimCheck();
}

// ---------------------------------------------------------------------------------------------
// Mode choice.

void MainMenuController::PlayBtn() {
    // A mode chosen earlier, such as flying, is kept; only no mode or the shop's code is replaced
    // by the career.
    Open(ModeSelePanel);
    // The career is framed until another mode is chosen, so NEXT always leads somewhere.
    if (currentModeSelect() == 0 || currentModeSelect() == static_cast<int>(GameMode::Shop))
        currentModeSelect() = static_cast<int>(GameMode::Career);
    ModeSelectFrame();
}

void MainMenuController::ModeNbr(int i) {
    // Records the choice and leaves the page as it is; ModeNextBtn acts on it.
    currentModeSelect() = i;
    ModeSelectFrame();
    Debug::Log("MainMenuController: mode " + std::to_string(i) + " chosen");
}

void MainMenuController::ModeSelectFrame() { LightFrames(ModeSel_Frame, currentModeSelect()); }

void MainMenuController::ModeNextBtn() {
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    switch (Mode()) {
        case GameMode::Career: {
            Open(ChapterSelePanel);
            // The furthest open chapter the build has.
            const int chapters = Career() ? Career()->ChapterCount() : 1;
            // With ChapterAt 2 but two chapters in the content, 3 is clamped to 2. The inner max
            // keeps the upper bound at 1 or more, since std::clamp needs its bounds in order even
            // when there are no chapters.
            ChapterSelectFrame(std::clamp(ChapterAt + 1, 1, std::max(1, chapters)));
            break;
        }
        case GameMode::Flying:
        case GameMode::Transport:
            // The level buttons are laid out now because OpenLevelList, reached after the shop,
            // does not do it. The 0 is a filler: LevelCount ignores the chapter in these modes.
            if (Career()) Career()->onClickChapter(0);
            GoToShop();
            break;
        case GameMode::FreeMode:
            Open(FreeModeSelPanel);
            currentFreeModeSelect = 1;
            FreeModeSelectFrame();
            break;
        case GameMode::Shop: GoToShop(); break;
        default: Debug::Log("MainMenuController: choose a mode first (mode is " + std::to_string(currentModeSelect()) + ")"); break;
    }
}

void MainMenuController::ModeBackBtn() { Open(MainPanel); }

// ---------------------------------------------------------------------------------------------
// Chapter choice.

void MainMenuController::ChapterNbr(int i) {
    // Takes the 1-based chapter without any lock check; ChapterSelectFrame makes that check before
    // calling here.
    CareerModeManager::currentChapter() = i;
    LightFrames(ChapterSel_Frame, i);
}

// Takes the 1-based chapter. With a stored ChapterAt of 1, chapters 1 and 2 pass and 3 is locked,
// because 1 + 1 < 3. A refusal returns before ChapterNbr, so the earlier choice stands.
void MainMenuController::ChapterSelectFrame(int x) {
    const bool locked = Prefs::GetInt(PrefKeys::ChapterAt, 0) + 1 < x;
    // Without a CareerModeManager nothing can be counted, so the chapter is taken as present.
    const bool authored = !Career() || Career()->LevelCount(static_cast<int>(GameMode::Career), x - 1) > 0;
    if (locked || !authored) {
        // Say why again, change nothing.
        if (!authored) Debug::Log("MainMenuController: chapter " + std::to_string(x) + " has no levels in this build");
        if (GameObject* t = ChapterLockTxt.Get()) {
            if (Text* line = t->GetComponent<Text>())
                line->text = locked ? "Finish chapter " + std::to_string(x - 1) + " to open chapter " + std::to_string(x)
                                    : "Chapter " + std::to_string(x) + " arrives with an update";
            t->SetActive(true);
            if (auto* tween = t->GetComponent<TweenAnimation>()) tween->Restart();
        }
        PlaySfx("Lose");
        return;
    }
    ShowPanel(ChapterLockTxt, false);
    ChapterNbr(x);
}

void MainMenuController::ChapterNextBtn() {
    // Turns the 1-based choice into an index; no choice is 0 and becomes -1, which the check below
    // stops.
    const int i = CareerModeManager::currentChapter() - 1;
    if (i < 0) {
        Debug::Log("MainMenuController: choose a chapter first");
        return;
    }
    if (Career()) Career()->onClickChapter(i);
    GoToShop();
}

void MainMenuController::ChapterBackBtn() { Open(ModeSelePanel); }

// ---------------------------------------------------------------------------------------------
// The weapon shop between the choice and the level.

void MainMenuController::GoToShop() {
    if (!WeaponSelectionPanel) {
        // No shop in this scene: the choice goes straight on.
        if (Mode() == GameMode::Shop) {
            Debug::Log("MainMenuController: this menu has no weapon shop");
            return;
        }
        // Acts as if NEXT had been pressed in the shop: free mode starts its level, the other
        // level modes open their list.
        ShopNextBtn();
        return;
    }
    Open(WeaponSelectionPanel);
    if (WeaponSelectionManager* shop = WeaponSelectionManager::Instance.Get()) shop->ModeNextCharacter();
}

void MainMenuController::ShopBtn() {
    // Treats the shop as a mode of its own, so ModeNextBtn leads there and ShopNextBtn and
    // ShopBackBtn find their way back to the main panel.
    ModeNbr(static_cast<int>(GameMode::Shop));
    ModeNextBtn();
}

void MainMenuController::ShopNextBtn() {
    switch (Mode()) {
        // The map was chosen before the shop, so no list follows; the other level modes still need
        // a level.
        case GameMode::FreeMode: StartLevel(); break;
        case GameMode::Career:
        case GameMode::Flying:
        case GameMode::Transport: OpenLevelList(); break;
        default: Open(MainPanel); break;   // the shop visited from the main panel has no level after it
    }
}

void MainMenuController::ShopBackBtn() {
    if (auto* ads = Ads()) ads->ShowVanta();
    // Back to where the road to the shop started.
    switch (Mode()) {
        case GameMode::Career: Open(ChapterSelePanel); break;
        case GameMode::FreeMode: Open(FreeModeSelPanel); break;
        case GameMode::Flying:
        case GameMode::Transport: Open(ModeSelePanel); break;
        default:
            // Opened from the main panel: PLAY starts again from the career.
            currentModeSelect() = static_cast<int>(GameMode::Career);
            Open(MainPanel);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Level choice.

void MainMenuController::OpenLevelList() {
    // Expects onClickChapter to have run for this mode and chapter: Setlvl picks the level but
    // does not lay out the buttons.
    Open(LevelSelePanel);
    Setlvl();
}

void MainMenuController::Setlvl() {
    int next = 0;
    int mode = currentModeSelect();
    switch (Mode()) {
        case GameMode::Transport: next = TransportLevelAt + 1; break;
        case GameMode::Flying: next = FlyLevelAt + 1; break;
        case GameMode::Career: next = LevelAt + 1; break;   // LevelAt: of the furthest open chapter
        default: return;
    }
    // After the last level the build has, the last one stays chosen.
    const int count = Career() ? Career()->LevelCount(mode, CareerModeManager::currentChapter() - 1) : next;
    // After ten won levels next is 11 and a count of 10 brings it back to 10. A count of 0 still
    // selects level 1, which StartLevel then refuses.
    LevelNbr(std::clamp(next, 1, std::max(1, count)));
}

void MainMenuController::LevelNbr(int i) {
    // Makes no lock check: onClickChapter has already made the buttons of locked levels
    // non-interactable.
    CareerModeManager::currentLevel() = i;
    LevelSelectFrame();
}

void MainMenuController::LevelSelectFrame() { LightFrames(LevelSel_Frame, CareerModeManager::currentLevel()); }

void MainMenuController::LevelNextbtn() {
    if (CareerModeManager::currentLevel() == 0) return;
    StartLevel();
}

void MainMenuController::StartLevel() {
    const int mode = currentModeSelect();
    // Flying and transport may leave this at -1; LevelCount looks at the chapter in the career
    // only.
    const int chapter = CareerModeManager::currentChapter() - 1;
    // In free mode the map number stands in for the level, as LevelCount counts maps there.
    const int level = Mode() == GameMode::FreeMode ? currentFreeModeSelect : CareerModeManager::currentLevel();
    // PLAY never leads to an empty world.
    if (Career() && !Career()->HasLevel(mode, chapter, level)) {
        Debug::LogWarning("MainMenuController: mode " + std::to_string(mode) + " level " + std::to_string(level) +
                          " is not in this build; it is not started");
        return;
    }
    // Stopped only after the check above, so a refused start leaves the menu music playing.
    BgMusic("MainMenu", false);
    if (_loading) _loading->LoadScene(2);
    else SceneManager::LoadScene(2);
}

void MainMenuController::LevelBackBtn() {
    if (auto* ads = Ads()) ads->ShowVanta();
    // Goes past the shop: the career returns to its chapters, the other modes to the mode page.
    switch (Mode()) {
        case GameMode::Career: Open(ChapterSelePanel); break;
        default: Open(ModeSelePanel); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Free mode.

void MainMenuController::FreeModeNbr(int i) {
    currentFreeModeSelect = i;
    FreeModeSelectFrame();
}

void MainMenuController::FreeModeSelectFrame() { LightFrames(FreeModeSel_Frame, currentFreeModeSelect); }

void MainMenuController::FreeModeNextbtn() {
    if (currentFreeModeSelect < 1) return;
    // The map travels through the store, not through currentLevel: LevelChoice::FreeModeLevelIndex
    // reads this key and subtracts 1, so map 3 becomes index 2.
    Prefs::SetInt(PrefKeys::FreeModeSet, currentFreeModeSelect);
    GoToShop();
}

void MainMenuController::FreeModeBackBtn() { Open(ModeSelePanel); }

// ---------------------------------------------------------------------------------------------
// Back key and quitting.

void MainMenuController::BackKey() {
    // One press closes one thing. The quit dialog comes first, then the overlays from the last
    // entry to the first, then the reward and warning panels, and only then the page's own back
    // button.
    if (PanelShown(QuitDialog)) {
        QuitNo();
        return;
    }
    // The panel opened last over the page closes first.
    for (size_t i = Overlays.size(); i-- > 0;)
        if (PanelShown(Overlays[i])) {
            ShowPanel(Overlays[i], false);
            return;
        }
    for (const Ref<GameObject>* p : {&DailyRewardPanel, &GemsWarnPanel, &CoinWarnPanel})
        if (PanelShown(*p)) {
            ShowPanel(*p, false);
            // The reward panel can be open with no page behind it; closing it alone would leave an
            // empty screen.
            if (p == &DailyRewardPanel && !CurrentPage()) Open(MainPanel);
            return;
        }
    GameObject* page = CurrentPage();
    // The main panel has nothing before it, so back there means quitting, as it does when no page
    // is visible.
    if (!page || page == MainPanel.Get()) QuitGame();
    else if (page == ModeSelePanel.Get()) ModeBackBtn();
    else if (page == ChapterSelePanel.Get()) ChapterBackBtn();
    else if (page == FreeModeSelPanel.Get()) FreeModeBackBtn();
    else if (page == LevelSelePanel.Get()) LevelBackBtn();
    else if (page == WeaponSelectionPanel.Get()) ShopBackBtn();
}

void MainMenuController::SettingsBtn() { ShowPanel(SettingsPanel, true); }

void MainMenuController::QuitGame() {
    // Without a dialog there is nothing to confirm with, so the game quits at once.
    if (!QuitDialog) {
        QuitYes();
        return;
    }
    ShowPanel(QuitDialog, true);
}

void MainMenuController::QuitYes() {
    Debug::Log("MainMenuController: the player leaves the game");
    // Saved before the quit request, so that changed preferences are written while the game still
    // runs.
    Prefs::Save();
    Application::Quit();
}

void MainMenuController::QuitNo() { ShowPanel(QuitDialog, false); }

// ---------------------------------------------------------------------------------------------
// Web links.

void MainMenuController::OpenUrl(const std::string& url, const char* what) {
    // The network is checked first so the player sees a notice instead of a page that cannot load;
    // `what` is used in the log lines only.
    if (!Device::IsNetworkReachable()) {
        Debug::Log(std::string("MainMenuController: offline, the ") + what + " page does not open");
        if (GameObject* t = OfflineTxt.Get()) {
            t->SetActive(true);
            if (auto* tween = t->GetComponent<TweenAnimation>()) tween->Restart();
        }
        return;
    }
    ShowPanel(OfflineTxt, false);
    if (!Device::OpenURL(url)) Debug::LogWarning(std::string("MainMenuController: the ") + what + " page could not open");
}

void MainMenuController::MoreGame() { OpenUrl(MoreGameUrl, "more games"); }
// The application identifier is appended directly, so RateUsUrl has to end exactly where the
// identifier belongs.
void MainMenuController::RateUs() { OpenUrl(RateUsUrl + Device::applicationIdentifier(), "store"); }
void MainMenuController::FeedBack() { OpenUrl(FeedBackUrl, "feedback"); }

// ---------------------------------------------------------------------------------------------
// Sounds and start-up parts.

void MainMenuController::PlaySfx(std::string sfx) {
    if (auto* a = AudioManager::instance.Get()) a->PlaySFX(std::move(sfx));
}
void MainMenuController::StopSfx(std::string sfx) {
    if (auto* a = AudioManager::instance.Get()) a->StopSFX(std::move(sfx));
}
void MainMenuController::BgMusic(std::string bg, bool Action) {
    auto* a = AudioManager::instance.Get();
    // A scene without an AudioManager stays silent, and the menu works the same.
    if (!a) return;
    if (Action) a->PlayBG(std::move(bg));
    else a->StopBG(std::move(bg));
}

void MainMenuController::TuortialStart() {
    // A key never stored reads as 0, so the hands and fade images show until another value is
    // saved.
    const bool show = Prefs::GetInt(PrefKeys::Tuortial, 0) == 0;
    for (auto& h : tuortialHand) ShowPanel(h, show);
    for (auto& f : TuortialFadeImg) ShowPanel(f, show);
}

void MainMenuController::DailyRewClaimCheck() {
    // Set on every call, not just those from Update, so a check made by Open or ShowMainPanel also
    // puts off the next timed one.
    nextClaimCheck_ = Time::unscaledTime + kClaimCheckSeconds;
    // The daily reward's own manager answers; a menu without one has nothing to claim.
    DailyRewardManager* daily = _dailyManager.Get();
    ShowPanel(ClaimImg, daily && daily->isRewardAvailable());
}
