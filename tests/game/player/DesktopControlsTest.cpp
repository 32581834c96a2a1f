// Presses of a person at the desktop, through the whole road of the real level scene: the key or
// mouse event, the input mapping, the HUD's controls, the manager's flags, the listener and the
// pistol's behaviour control and animator. A reload press is never lost after rapid fire, an
// empty magazine reloads on the next fire press (unless the player turned that off), a rapid
// alternation of fire and reload ends loaded, the click that closes the dialogue fires nothing,
// and moving the mouse during a wave's cutscene does not turn the player.
#include <string>
#include <vector>

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "game/level/LevelPlayDriver.h"
#include "game/levelflow/CamerasController.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/TypeWriterEffect1.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehaviorListener.h"
#include "game/player/PlayerManager.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/LevelSceneFixture.h"

namespace {

// A window at 60 frames a second; the bot's 1/30 s frames are covered by the bot's own tests.
constexpr float kDt = 1.0f / 60;

enum class Button { Fire, Reload };

struct Press {
    Button button;
    float hold;   // held for [s]
    float gap;    // then released for [s]
};

class DesktopControlsTest : public LevelSceneFixture {
protected:
    void Load(const std::vector<std::pair<std::string, int>>& store = {}) {
        LevelSceneFixture::Load(1, 1, 1, store);
        driver.killAfter = 1e9f;   // nobody is shot by the driver: the rounds are the test's
    }
    // Loads and plays through the dialogue until the controls show and the pistol is idle.
    void LoadAndPlay(const std::vector<std::pair<std::string, int>>& store = {}) {
        Load(store);
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui);
        for (float t = 0; t < 40 && !ui->GameControllPanel->activeInHierarchy(); t += kDt) Step();
        ASSERT_TRUE(ui->GameControllPanel->activeInHierarchy()) << "the controls never showed";
        // The first wave's cutscene has the view (and hides the hands) for a while: wait it out.
        bool cutScene = false;
        for (float t = 0; t < 40 && !(cutScene && !CamerasController::CutSceneOwnsCamera()); t += kDt) {
            Step();
            cutScene = cutScene || CamerasController::CutSceneOwnsCamera();
        }
        ASSERT_TRUE(cutScene && !CamerasController::CutSceneOwnsCamera()) << "the wave's cutscene never played out";
        // The pistol is out and idle.
        for (float t = 0; t < 3 && Listener().CurrentBehavior != PlayerBehavior::Idle; t += kDt) Step();
        ASSERT_EQ(Listener().CurrentBehavior, PlayerBehavior::Idle);
        // The window holds the pointer while the controls show; here the test stands in for it.
        Input().mapper().SetMouseCaptured(true);
    }
    void Step() {
        if (drive) driver.Act(kDt);
        // The zombies of the wave keep coming; the test is about the hands, not about surviving.
        PlayerHealth().health = 100;
        engine->Step(kDt);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - kDt / 2; t += kDt) Step();
    }
    static void Send(Button b, bool down) {
        SDL_Event e{};
        if (b == Button::Fire) {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
        } else {
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = SDLK_r;
        }
        Input().HandleEvent(e);
    }
    static InputService& Input() { return *Engine::Current().GetService<InputService>(); }
    // A mouse click with a free pointer on a widget's centre, held `hold` seconds, as the window
    // hands it on: to the UI and to the input mapping.
    void Click(GameObject* widget, float hold) {
        ASSERT_TRUE(widget && widget->activeInHierarchy());
        Vector2 c = widget->GetComponent<RectTransform>()->screenRect().center();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        UIService::Current()->PointerDown(-1, c);
        Input().HandleEvent(e);
        Run(hold);
        e.type = SDL_MOUSEBUTTONUP;
        UIService::Current()->PointerUp(-1, c);
        Input().HandleEvent(e);
        Step();
    }
    void Do(const Press& p) {
        Send(p.button, true);
        Run(p.hold);
        Send(p.button, false);
        Run(p.gap);
    }
    // Taps fire `gap` seconds apart until the magazine is empty (at most 40 taps).
    void Empty(float gap) {
        for (int i = 0; i < 40 && Ammo().bulletCount > 0; ++i) Do({Button::Fire, 0.05f, gap});
        ASSERT_EQ(Ammo().bulletCount, 0) << "the magazine never emptied";
    }
    // Plays on until the magazine is full again, at most `seconds`.
    bool ReloadedWithin(float seconds) {
        for (float t = 0; t < seconds && Ammo().bulletCount < Ammo().maximalBullet; t += kDt) Step();
        return Ammo().bulletCount == Ammo().maximalBullet;
    }

    static Health& PlayerHealth() { return *GameManager::Instance->FPP_Player->GetComponent<Health>(); }
    static PlayerBehaviorListener& Listener() {
        return *GameManager::Instance->FPP_Player->GetComponent<PlayerBehaviorListener>();
    }
    static WeaponAmmo& Ammo() { return *Listener().Ammo; }

    LevelPlayDriver driver;
    bool drive = true;   // the driver taps through the dialogues
};

TEST_F(DesktopControlsTest, AReloadPressAfterRapidFireIsNeverLost) {
    struct Case {
        const char* name;
        float fireGap;               // the magazine is emptied by taps this far apart [s]
        std::vector<Press> presses;  // then these
    };
    const Case cases[] = {
        {"reload tapped", 0.25f, {{Button::Reload, 0.1f, 0}}},
        {"reload tapped at once", 0.25f, {{Button::Reload, 0.05f, 0}}},
        {"reload held half a second", 0.5f, {{Button::Reload, 0.5f, 0}}},
        {"reload held a second", 0.3f, {{Button::Reload, 1.0f, 0}}},
        {"fire held half a second", 0.25f, {{Button::Fire, 0.5f, 0}}},
        {"fire tapped", 0.4f, {{Button::Fire, 0.05f, 0}}},
        {"fire then reload tapped", 0.25f, {{Button::Fire, 0.05f, 0.05f}, {Button::Reload, 0.05f, 0}}},
        {"reload tapped twice", 0.25f, {{Button::Reload, 0.05f, 0.05f}, {Button::Reload, 0.05f, 0}}},
    };
    LoadAndPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int spare = Ammo().Magazine;
        Empty(c.fireGap);
        for (const Press& p : c.presses) Do(p);
        EXPECT_TRUE(ReloadedWithin(3)) << "rounds " << Ammo().bulletCount;
        EXPECT_EQ(Ammo().Magazine, spare - 1) << "one magazine spent";
        Ammo().Magazine = spare;   // the next case starts with as many spare magazines
        Run(0.5f);
    }
}

TEST_F(DesktopControlsTest, RapidAlternationOfFireAndReloadEndsLoaded) {
    LoadAndPlay();
    const int full = Ammo().maximalBullet;
    for (int i = 0; i < 12; ++i) {
        Do({Button::Fire, 0.05f, 0.05f});
        Do({Button::Reload, 0.05f, 0.05f});
    }
    EXPECT_TRUE(ReloadedWithin(3)) << "rounds " << Ammo().bulletCount;
    // A tap of fire while the reload still plays is refused by its rule, not lost in silence.
    Do({Button::Fire, 0.05f, 0.5f});
    EXPECT_EQ(Ammo().bulletCount, full);
    EXPECT_EQ(Listener().refusal, "too late");
    // And once the hands are idle it fires.
    for (float t = 0; t < 3 && Listener().CurrentBehavior != PlayerBehavior::Idle; t += kDt) Step();
    Do({Button::Fire, 0.05f, 0.5f});
    EXPECT_EQ(Ammo().bulletCount, full - 1);
}

TEST_F(DesktopControlsTest, WithAutomaticReloadOffAnEmptyGunWaitsForTheReloadButton) {
    LoadAndPlay({{PrefKeys::AutoReload, 0}});
    Empty(0.3f);
    Do({Button::Fire, 0.05f, 0});
    EXPECT_FALSE(ReloadedWithin(2)) << "fire on an empty gun only clicks";
    Do({Button::Fire, 0.6f, 0});
    EXPECT_FALSE(ReloadedWithin(2)) << "however long it is held";
    Do({Button::Reload, 0.05f, 0});
    EXPECT_TRUE(ReloadedWithin(3));
}

TEST_F(DesktopControlsTest, TheClickThatClosesTheDialogueFiresNothing) {
    Load();
    drive = false;   // the test's own clicks close the dialogue
    for (int i = 0; i < 300 && !(TypeWriterEffect1::Instance && LevelPlayDriver::DialogueOpen()); ++i) Step();
    TypeWriterEffect1* dialogue = TypeWriterEffect1::Instance.Get();
    ASSERT_TRUE(dialogue && LevelPlayDriver::DialogueOpen());
    UIManager* ui = UIManager::Instance.Get();
    // A reader's clicks, each held a fifth of a second: skip the typing, then next, to the end.
    for (int i = 0; i < 40 && LevelPlayDriver::DialogueOpen(); ++i) {
        GameObject* button = dialogue->_Skipbtn->activeInHierarchy() ? dialogue->_Skipbtn.Get() : dialogue->_Nextbtn.Get();
        if (button->activeInHierarchy()) Click(button, 0.2f);
        else Step();
    }
    ASSERT_FALSE(LevelPlayDriver::DialogueOpen());
    for (float t = 0; t < 20 && !ui->GameControllPanel->activeInHierarchy(); t += kDt) Step();
    Run(1);
    EXPECT_EQ(Ammo().bulletCount, Ammo().maximalBullet) << "no round was fired by the dialogue's clicks";
}

TEST_F(DesktopControlsTest, MovingTheMouseDuringAWaveCutsceneTurnsNothing) {
    Load();
    Input().mapper().SetMouseCaptured(true);
    Transform& body = GameManager::Instance->FPP_Player->transform();
    Transform* head = body.Find("Head");
    ASSERT_TRUE(head);
    // Through the dialogue until the wave's cutscene has the view.
    for (float t = 0; t < 40 && !CamerasController::CutSceneOwnsCamera(); t += kDt) Step();
    ASSERT_TRUE(CamerasController::CutSceneOwnsCamera()) << "no cutscene played";
    const Quaternion yaw = body.rotation(), pitch = head->localRotation();
    float moved = 0;
    while (CamerasController::CutSceneOwnsCamera() && moved < 20) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = 40;
        e.motion.yrel = -30;
        Input().HandleEvent(e);
        Step();
        moved += kDt;
    }
    EXPECT_FALSE(CamerasController::CutSceneOwnsCamera()) << "the cutscene never ended";
    EXPECT_NEAR(glm::dot(body.rotation(), yaw), 1, 1e-5f) << "the body turned";
    EXPECT_NEAR(glm::dot(head->localRotation(), pitch), 1, 1e-5f) << "the head tilted";
    // Afterwards the mouse looks again.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 40;
    Input().HandleEvent(e);
    Step();
    Step();
    EXPECT_LT(std::abs(glm::dot(body.rotation(), yaw)), 1 - 1e-5f) << "the mouse looks once the cutscene is over";
}

} // namespace
