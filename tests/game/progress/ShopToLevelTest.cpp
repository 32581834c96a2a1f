// What the shop sold is what the level hands over: a weapon bought and upgraded in the real menu
// scene is unlocked on the level's weapon buttons, its stage is named on the HUD and its damage
// carries the stage's bonus (a fifth of it, whole points).
#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/level/LevelPlayDriver.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/PlayerManager.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/WeaponSelectionManager.h"
#include "game/weapons/GunControlSystem.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/LevelSceneFixture.h"

namespace {

constexpr float kDt = 1.0f / 30;

// The level fixture's clean-up; the engine is the menu's, then the level's in the same run.
class ShopToLevelTest : public LevelSceneFixture {
protected:
    // A fresh install's menu: the pistol bought, then `stages` upgrades bought, with coins enough.
    void BuyInTheMenu(int stages) {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        CurrencyManager::instance = nullptr;
        ASSERT_TRUE(engine->LoadSceneNow("menu")) << engine->lastLoadError();
        Steps(3, kDt);
        WeaponSelectionManager* shop = WeaponSelectionManager::Instance.Get();
        ASSERT_TRUE(shop);
        ASSERT_EQ(CurrencyManager::instance->GetCoins(), 500) << "the first-run wallet";
        shop->ModeNextCharacter();
        shop->UnlockBtn(0);
        EXPECT_EQ(CurrencyManager::instance->GetCoins(), 200) << "the pistol is within the first-run wallet";
        CurrencyManager::instance->AddCoins(5000);
        for (int u = 0; u < stages; ++u) shop->UpdateWeaponBtn();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::UpgradeWeapon(0)), stages);
    }
    // Then career level 1 in the same run, through its dialogue until the pistol is in hand.
    void PlayLevelOne() {
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        driver.killAfter = 1e9f;
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui);
        for (float t = 0; t < 40 && !ui->GameControllPanel->activeInHierarchy(); t += kDt) {
            driver.Act(kDt);
            engine->Step(kDt);
        }
        ASSERT_TRUE(ui->GameControllPanel->activeInHierarchy()) << "the controls never showed";
        Steps(30, kDt);
    }
    static GameObject& Hud(const char* path) { return GameObject::Find("Canvas")->transform().Find(path)->gameObject(); }
    static int PistolDamage() {
        GameObject* pistol = PlayerManager::Instance->modelss.Models[0].Get();
        return pistol->GetComponentInChildren<GunControlSystem>(true)->gunDamage;
    }
    LevelPlayDriver driver;
};

TEST_F(ShopToLevelTest, TheLevelHandsOverWhatTheShopSold) {
    BuyInTheMenu(0);
    PlayLevelOne();
    EXPECT_FALSE(Hud("GameControllPanel/WeaponButtons/Weapon0/Lock").activeSelf()) << "bought: no lock";
    EXPECT_TRUE(Hud("GameControllPanel/WeaponButtons/Weapon1/Lock").activeSelf()) << "not bought: locked";
    EXPECT_EQ(PlayerManager::Instance->ChangingGun->CurrentAnimator.animationName, "HandsGun");
    const int plain = PistolDamage();

    engine.reset();
    BuyInTheMenu(2);   // stage 2 of the pistol: bonus 10, two more damage a hit
    PlayLevelOne();
    EXPECT_EQ(UIManager::Instance->WeaponStageNbr->text, "Stage 2");
    EXPECT_EQ(PistolDamage(), plain + 2);
    EXPECT_EQ(UIManager::Instance->WeapoonNAme->text, "Pistol");
}

} // namespace
