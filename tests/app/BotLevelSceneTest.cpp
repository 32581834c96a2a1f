// The level scene as the bot and a player meet it: it loads cleanly for the chosen mode, its HUD
// manager is wired to every panel it opens, and the touch regions it puts in force lie over the
// widgets they stand for (the bot presses regions, a player presses widgets).
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/ModeActivate.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

class BotLevelSceneTest : public EngineFixture {
protected:
    void LoadLevelScene(int mode, int chapter, int level) {
        // Every service, headless, as `graveshift --headless` runs them.
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        // The way the command line starts a level: the choice (and the free map) written first.
        BotRunner run;
        run.launch = {mode, chapter, level, mode == 3 ? 1 : 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        Steps(5);   // mode, chapter and level objects each start a frame after the one above
    }
    static Transform* Find(const char* path) {
        GameObject* root = GameObject::Find("Canvas");
        return root ? root->transform().Find(path) : nullptr;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
};

TEST_F(BotLevelSceneTest, EveryModeLoadsWithoutErrorsAndShowsOnlyItsOwnModeObject) {
    const char* names[] = {"Career", "Flying", "FreeMode", "Transport"};
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(names[mode - 1]);
        LogCapture log;
        LoadLevelScene(mode, 1, 1);
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        GameObject* modes = GameObject::Find("Modes");
        ASSERT_TRUE(modes);
        for (int m = 1; m <= 4; ++m) {
            Transform* t = modes->transform().Find(names[m - 1]);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->gameObject().activeSelf(), m == mode) << names[m - 1];
        }
        // The mode's first level was created and its manager read its objectives.
        ASSERT_TRUE(LvLManager::Instance.Get());
        EXPECT_FALSE(LvLManager::Instance->ActiveObjectives.empty());
        engine.reset();
    }
}

// Each career level's template is created under its chapter with its own map, spawn positions
// and objectives read from the chapter's level data.
TEST_F(BotLevelSceneTest, EachCareerLevelBringsItsMapSpawnsAndObjectives) {
    struct Case {
        int level;
        size_t objectives;
        int prize;
    } cases[] = {{1, 1, 150}, {2, 2, 175}, {3, 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LogCapture log;
        LoadLevelScene(1, 1, c.level);
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        LvLManager* lvl = LvLManager::Instance.Get();
        ASSERT_TRUE(lvl);
        EXPECT_EQ(lvl->LvlNum, c.level - 1);
        EXPECT_EQ(lvl->ActiveObjectives.size(), c.objectives);
        EXPECT_EQ(lvl->LevelPrize, c.prize);
        ASSERT_FALSE(lvl->waves.empty());
        EXPECT_GE(lvl->waves[0].SpawnPos.size(), 4u);
        for (auto& t : lvl->waves[0].SpawnPos) EXPECT_TRUE(t.Get());
        EXPECT_FALSE(lvl->KillCut.empty());
        Transform* chapter = GameObject::Find("Modes")->transform().Find("Career/Chapter1");
        ASSERT_TRUE(chapter);
        EXPECT_TRUE(chapter->Find(("Chapter1Level" + std::to_string(c.level) + "/Map/Ground").c_str()) ||
                    chapter->Find(("Chapter1Level" + std::to_string(c.level) + "(Clone)/Map/Ground").c_str()));
        engine.reset();
    }
}

TEST_F(BotLevelSceneTest, TheHudManagerReachesEveryPanelAndLabel) {
    LoadLevelScene(1, 1, 1);
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(ui);
    const Ref<GameObject>* panels[] = {&ui->GameControllPanel, &ui->ObjectivePanel, &ui->GameWinPanel,
                                       &ui->PausePanel,       &ui->GameOverPanel,  &ui->GameOverBarPanel,
                                       &ui->GameWinBarPanel,  &ui->AimingImage,    &ui->Fade_Image,
                                       &ui->ChapterWinLogo,   &ui->WinNextBtn,     &ui->LevelLogo,
                                       &ui->GameTimer,        &ui->Adshealthbth,   &ui->GameOverKillCou,
                                       &ui->FireHands};
    for (const Ref<GameObject>* p : panels) EXPECT_TRUE(p->Get()) << "panel " << (p - panels[0]);
    const Ref<Text>* labels[] = {&ui->TextHealth,        &ui->W_MZombiesKillTxT, &ui->WinLevel_Nbr,
                                 &ui->TotalCoinWinText,  &ui->TotalGemsWinText,  &ui->TotalCoinlossText,
                                 &ui->TotalGemslossText, &ui->NbrOfHealthKit,    &ui->FreeModeKill,
                                 &ui->WeaponStageNbr,    &ui->WeapoonNAme};
    for (const Ref<Text>* t : labels) EXPECT_TRUE(t->Get()) << "label " << (t - labels[0]);
    EXPECT_TRUE(ui->PlayerHealthFill.Get());
    EXPECT_TRUE(ui->Blood.Get());
    EXPECT_TRUE(ui->HitEffect.Get());
    EXPECT_TRUE(ui->_loading.Get());
    ASSERT_EQ(ui->WeaponSelectBtn.size(), ui->WeaponSwitchLockBtn.size());
    EXPECT_GE(ui->WeaponImaget.size(), ui->WeaponSelectBtn.size());
    EXPECT_GE(ui->WeaponInnerBarImaget.size(), ui->WeaponSelectBtn.size());
    for (auto& b : ui->WeaponSelectBtn) EXPECT_TRUE(b.Get());
}

// Each touch region's centre, turned back into canvas pixels, falls inside the widget that
// carries the same control; a moved widget without a moved region would leave the bot (and a
// thumb on the drawn button) pressing nothing.
TEST_F(BotLevelSceneTest, TouchRegionsLieOverTheirWidgets) {
    LoadLevelScene(1, 1, 1);
    GameObject* hud = Find("GameControllPanel") ? &Find("GameControllPanel")->gameObject() : nullptr;
    ASSERT_TRUE(hud);
    hud->SetActive(true);
    Steps(1);
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    struct Case {
        const char* region;
        const char* widget;
    } cases[] = {{"Fire2", "GameControllPanel/FireButton"},   {"Aim", "GameControllPanel/AimButton"},
                 {"Reload", "GameControllPanel/ReloadButton"}, {"Jump", "GameControllPanel/JumpButton"},
                 {"Crouch", "GameControllPanel/CrouchButton"}, {"Heal", "GameControllPanel/HealButton"},
                 {"Run", "GameControllPanel/RunButton"},       {"Joystick", "GameControllPanel/Joystick"},
                 {"Pause", "GameControllPanel/PauseButton"},   {"Weapon0", "GameControllPanel/WeaponButtons/Weapon0"},
                 {"Weapon3", "GameControllPanel/WeaponButtons/Weapon3"}};
    const float width = 1920, height = 1080;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        int index = -1;
        for (size_t i = 0; i < layout.regions.size(); ++i)
            if (layout.regions[i].name == c.region) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << "no touch region";
        const TouchRegion& r = layout.regions[index];
        // The region wins the hit test at its own centre (no earlier region covers it).
        EXPECT_EQ(layout.HitTest(r.center, 1920, 1080, 160), index);
        Transform* w = Find(c.widget);
        ASSERT_TRUE(w);
        RectTransform* rt = w->gameObject().GetComponent<RectTransform>();
        ASSERT_TRUE(rt);
        // Anchored to a corner with a centred pivot: the widget's centre in canvas pixels.
        Vector2 anchor = rt->anchorMin;
        Vector2 centre{anchor.x * width + rt->anchoredPosition.x, anchor.y * height + rt->anchoredPosition.y};
        if (rt->pivot.x != 0.5f || rt->pivot.y != 0.5f) {
            centre.x += (0.5f - rt->pivot.x) * rt->sizeDelta.x;
            centre.y += (0.5f - rt->pivot.y) * rt->sizeDelta.y;
        }
        Vector2 regionPx{r.center.x * width, (1 - r.center.y) * height};
        EXPECT_NEAR(regionPx.x, centre.x, rt->sizeDelta.x / 2) << "widget centre x " << centre.x;
        EXPECT_NEAR(regionPx.y, centre.y, rt->sizeDelta.y / 2) << "widget centre y " << centre.y;
    }
    // The look area takes the rest of the right half.
    EXPECT_GE(layout.HitTest({0.6f, 0.5f}, 1920, 1080, 160), 0);
    EXPECT_EQ(layout.regions[layout.HitTest({0.6f, 0.5f}, 1920, 1080, 160)].kind, TouchRegionKind::LookArea);
}

}  // namespace
