#include "game/levelflow/ChaptersScripts.h"

#include "game/menus/LevelChoice.h"

#include <string>

#include "game/level/LvLManager.h"
#include "game/levelflow/CarrersModeScript.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/Timer.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/menus/MainMenuController.h"
#include "game/player/PlayerManager.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

// Set by Awake, so the most recently created chapter object is the one that others reach.
Ref<ChaptersScripts> ChaptersScripts::Instance;

namespace {
void Show(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
void Write(const Ref<Text>& label, int value) {
    if (label) label->text = std::to_string(value);
}
void Music(bool on) {
    if (GameManager::Instance) GameManager::Instance->BgMusic("GameMusic", on);
}
void Sfx(const char* name) {
    if (GameManager::Instance) GameManager::Instance->PlaySfx(name);
}
void StopFiring() {
    if (PlayerManager::Instance) PlayerManager::Instance->ShootNow = false;
}
// A result panel ends the level: the weapon hands would only show through its dim cover.
void HideHands() {
    if (!PlayerManager::Instance) return;
    for (const Ref<GameObject>& hands : PlayerManager::Instance->modelss.Models) Show(hands, false);
}
// Every prize goes through the wallet so the balance labels follow.
void Credit(int coins, int gems) {
    CurrencyManager* wallet = CurrencyManager::instance.Get();
    if (!wallet) {
        Debug::LogError("ChaptersScripts: no CurrencyManager; the prize of " + std::to_string(coins) + " coins and " +
                        std::to_string(gems) + " gems was not credited");
        return;
    }
    wallet->AddCurrency(wallet->_coinsPref, coins);
    wallet->AddCurrency(wallet->_gemsPref, gems);
}
// A defeat's consolation is earned by playing: it is paid in proportion to the share of the
// level's clock used, in full when the clock ran out (the free round's normal end). Paid in full
// regardless, dying at once in free mode paid more than winning a level, and dying at once in a
// career level paid nearly a win's coins for a few seconds' play.
float ClockShareUsed(const UIManager& ui) {
    const Timer* timer = ui.GameTimer ? ui.GameTimer->GetComponent<Timer>() : nullptr;
    if (!timer) {
        Debug::LogWarning("ChaptersScripts: the HUD has no level timer; the defeat prize is paid in full");
        return 1.0f;
    }
    return timer->ShareUsed();
}
int Share(int amount, float share) { return static_cast<int>(static_cast<float>(amount) * share); }
UIManager* Hud() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) Debug::LogError("ChaptersScripts: no UIManager in the scene; the result panels cannot be shown");
    return ui;
}
} // namespace

void ChaptersScripts::Awake() {
    Instance = this;
    LevelChoice::Current().levelMissing.clear();   // a new level scene tries again
}

void ChaptersScripts::Start() { ActivateLvl(); }

void ChaptersScripts::CreateLevel(int index) {
    if (index < 0 || index >= static_cast<int>(Levels.size()) || !Levels[index]) {
        std::string why = "ChaptersScripts on \"" + gameObject().Path() + "\": Levels has no template " +
                          std::to_string(index) + " (level number " + std::to_string(index + 1) + ", " +
                          std::to_string(Levels.size()) + " templates); no level is created";
        Debug::LogError(why);
        LevelChoice::Current().levelMissing = why;
        return;
    }
    Instantiate(*Levels[index], &transform());
}

void ChaptersScripts::ActivateLvl() {
    switch (MainMenuController::currentModeSelect()) {
    case 1:
        ChapterAt = PrefKeys::ReadChapterAt();
        LvlNum = CareerModeManager::currentLevel() - 1;
        CreateLevel(LvlNum);
        break;
    case 2:
        LvlNum = CareerModeManager::currentLevel() - 1;
        CreateLevel(LvlNum);
        Debug::Log("FlyLevel" + std::to_string(LvlNum));
        break;
    case 3: CreateLevel(PrefKeys::ReadCount(PrefKeys::FreeModeSet) - 1); break;
    case 4:
        LvlNum = CareerModeManager::currentLevel() - 1;
        CreateLevel(LvlNum);
        Debug::Log("TransportLevel" + std::to_string(LvlNum));
        break;
    default: break;
    }
}

void ChaptersScripts::GameWin_NextLevel() {
    // DoubleReward reads this flag to choose between the victory labels and the defeat labels.
    WinBool = true;
    Music(false);
    StartRoutine(WinRoutine());
}

void ChaptersScripts::WinPanelWork() { StartRoutine(WinRoutine()); }

Routine ChaptersScripts::WinRoutine() {
    UIManager* ui = Hud();
    if (!ui) co_return;
    Show(ui->GameWinBarPanel, true);
    Sfx("Victory");
    co_await Wait(3);
    ui = Hud();
    if (!ui) co_return;

    Sfx("Win");
    StopFiring();
    HideHands();
    Show(ui->GameControllPanel, false);
    // The banner has had its moment; left up, it shows as a band through the panel's dim cover.
    Show(ui->GameWinBarPanel, false);
    Show(ui->GameWinPanel, true);
    const int level = CareerModeManager::currentLevel();
    const int chapter = CareerModeManager::currentChapter();
    const int mode = MainMenuController::currentModeSelect();
    Write(ui->WinLevel_Nbr, level);

    const int levelPrize = LvLManager::Instance ? LvLManager::Instance->LevelPrize : 0;
    const int gemsPrize = LvLManager::Instance ? LvLManager::Instance->GemsPrize : 0;
    PrizeDoubled = false;
    Show(ui->WinDoubleRewardBtn, true);   // a new prize, a new offer
    WinTotalCoins = Random::Range(500, 1000) + levelPrize;
    WinTotalGems = Random::Range(50, 100) + gemsPrize;
    Write(ui->TotalCoinWinText, WinTotalCoins);
    Write(ui->TotalGemsWinText, WinTotalGems);
    Credit(WinTotalCoins, WinTotalGems);

    if (Prefs::GetInt(PrefKeys::Territorial, 0) == 0) Prefs::SetInt(PrefKeys::Territorial, 1);
    bool completeChapter = false;

    if ((chapter == 4 || mode == 4 || mode == 2) && level == 10) {
        // The last level of the chapter or mode: nothing further to unlock, no next button.
        Show(ui->ChapterWinLogo, true);
        Show(ui->WinNextBtn, false);
    } else if (mode == 4 || mode == 2) {
        const char* key = mode == 4 ? PrefKeys::TransportLevel : PrefKeys::FlyLevel;
        if (level == PrefKeys::ReadLevelsDone(key) + 1) Prefs::SetInt(key, level);
    } else if (mode == 1) {
        if (level >= 10) Show(ui->ChapterWinLogo, true);
        const int c = PrefKeys::ReadChapterAt();
        const int p = PrefKeys::ReadPercent(PrefKeys::ChapterCompletePer(c));
        const int a = PrefKeys::ReadLevelsDone(PrefKeys::LevelAt(c));
        // Only the next unplayed level moves the progress on; replays change nothing.
        if (level == a + 1 && chapter == c + 1) {
            Prefs::SetInt(PrefKeys::LevelAt(c), level);
            Prefs::SetInt(PrefKeys::ChapterCompletePer(c), std::min(100, p + 10));
        }
        if (level >= 10) {
            // The unlock is stored now; hiding the chapter (which stops this routine with it)
            // waits until the panel is complete, or its level logo would never show.
            completeChapter = true;
            if (CarrersModeScript::Instance) CarrersModeScript::Instance->UnlockNextChapter();
            else Debug::LogError("ChaptersScripts: no CarrersModeScript; the chapter cannot be completed");
        }
    }

    co_await Wait(1.5f);
    if ((ui = UIManager::Instance.Get())) Show(ui->LevelLogo, true);
    if (completeChapter && CarrersModeScript::Instance) CarrersModeScript::Instance->UpdateChapter();
}

void ChaptersScripts::GameOver() {
    LostBool = true;
    Music(false);
    StartRoutine(DefeatRoutine());
}

Routine ChaptersScripts::DefeatRoutine() {
    UIManager* ui = Hud();
    if (!ui) co_return;
    Show(ui->GameOverBarPanel, true);
    Sfx("Defeat");
    StopFiring();
    co_await Wait(2.5f);
    ui = Hud();
    if (!ui) co_return;

    HideHands();
    Show(ui->GameControllPanel, false);
    Show(ui->GameOverBarPanel, false);
    Sfx("Lose");
    switch (MainMenuController::currentModeSelect()) {
    case 1:
    case 2:
    case 4:
        PrizeDoubled = false;
        WinTotalCoins = Share(Random::Range(500, 1000), ClockShareUsed(*ui));
        WinTotalGems = 0;
        break;
    case 3: {
        Show(ui->GameOverKillCou, true);
        Write(ui->FreeModeKill, LvLManager::Instance ? LvLManager::Instance->_KillCounter : 0);
        PrizeDoubled = false;
        const float share = ClockShareUsed(*ui);
        WinTotalCoins = Share(Random::Range(1000, 3000), share);
        WinTotalGems = Share(200, share);
        break;
    }
    default: break;
    }
    Write(ui->TotalCoinlossText, WinTotalCoins);
    Write(ui->TotalGemslossText, WinTotalGems);
    Credit(WinTotalCoins, WinTotalGems);
    Show(ui->GameOverPanel, true);
}

Routine ChaptersScripts::DoubleReward() {
    ChaptersScripts* self = Instance.Get();
    CurrencyManager* wallet = CurrencyManager::instance.Get();
    if (!self || !wallet) {
        Debug::LogError("ChaptersScripts: the double reward needs ChaptersScripts and CurrencyManager in the scene");
        co_return;
    }
    // A prize doubles once: a second offer on the same panel would double the doubled prize.
    if (self->PrizeDoubled) {
        Debug::LogWarning("ChaptersScripts: the prize of this panel was already doubled; it stays " +
                          std::to_string(self->WinTotalCoins) + " coins and " + std::to_string(self->WinTotalGems) + " gems");
        co_return;
    }
    self->PrizeDoubled = true;
    // The offer is used up: a button that stays would promise a second doubling it cannot give.
    if (UIManager* ui = UIManager::Instance.Get()) Show(ui->WinDoubleRewardBtn, false);
    // A refused subtraction (the wallet cannot pay) is logged by the wallet; the doubling goes on.
    wallet->SubtractCurrency(wallet->_coinsPref, self->WinTotalCoins);
    wallet->SubtractCurrency(wallet->_gemsPref, self->WinTotalGems);
    co_await Wait(1);
    if (!(self = Instance.Get()) || !(wallet = CurrencyManager::instance.Get())) co_return;
    self->WinTotalCoins *= 2;
    self->WinTotalGems *= 2;
    wallet->AddCurrency(wallet->_coinsPref, self->WinTotalCoins);
    wallet->AddCurrency(wallet->_gemsPref, self->WinTotalGems);
    if (UIManager* ui = UIManager::Instance.Get()) {
        Write(self->WinBool ? ui->TotalCoinWinText : ui->TotalCoinlossText, self->WinTotalCoins);
        Write(self->WinBool ? ui->TotalGemsWinText : ui->TotalGemslossText, self->WinTotalGems);
    }
}
