#pragma once
// Inside a chapter object: creates the chosen level from its templates, and owns how a level
// ends: the victory flow (banner, panel, prize, progress keys) and the defeat flow (banner,
// panel, consolation prize), and the doubling of the shown prize after a watched advertisement.
#include <vector>

#include "platform/Routine.h"
#include "platform/Scene.h"

class ChaptersScripts : public Behaviour {
public:
    static Ref<ChaptersScripts> Instance;

    std::vector<Asset<Prefab>> Levels;   // entry n - 1 is level n of this chapter or mode
    int WinTotalCoins = 0;               // coins of the prize on the open result panel
    int WinTotalGems = 0;                // gems of that prize
    bool WinBool = false;                // a victory flow has started
    bool PrizeDoubled = false;           // the open panel's prize was doubled (it doubles once)
    bool LostBool = false;               // a defeat flow has started
    // Won or lost: the result flows own the screen, and the HUD's offers are over.
    static bool LevelEnded() { return Instance && (Instance->WinBool || Instance->LostBool); }
    int LvlNum = 0;                      // 0-based index of the created level (not in free mode)
    int ChapterAt = 0;                   // the stored "ChapterAt", read at activation in career mode

    void Awake() override;
    void Start() override;

    void ActivateLvl();
    void GameWin_NextLevel();
    void GameOver();
    void WinPanelWork();
    // The double-reward routine: takes the prize back, and a second later credits it twice and
    // shows the doubled amounts on the open panel. Started by GameManager::Reward2x on itself.
    static Routine DoubleReward();

    GS_METHODS(ChaptersScripts, ActivateLvl, GameWin_NextLevel, GameOver, WinPanelWork)
    GS_STATE(ChaptersScripts, WinTotalCoins, WinTotalGems, WinBool, PrizeDoubled, LvlNum, ChapterAt)
    GS_FIELDS(ChaptersScripts, Levels)

private:
    Routine WinRoutine();
    Routine DefeatRoutine();
    void CreateLevel(int index);
};
