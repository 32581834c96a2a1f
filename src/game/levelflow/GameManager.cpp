#include "game/levelflow/GameManager.h"

#include "game/levelflow/ChaptersScripts.h"
#include "game/menus/AudioManager.h"

Ref<GameManager> GameManager::Instance;

namespace {
// The audio manager is made in the splash scene; a level started on its own (a test, a tool)
// has none, and then the level is silent.
AudioManager* Audio() { return AudioManager::instance.Get(); }
} // namespace

void GameManager::Awake() { Instance = this; }

void GameManager::Start() {
    BgMusic("GameMusic", true);
    if (!FPP_Player || !SpawnPointRegister) {
        Debug::LogError("GameManager on \"" + gameObject().Path() + "\": " +
                        (FPP_Player ? "SpawnPointRegister" : "FPP_Player") +
                        " is not set; the spawn points cannot follow the player");
        return;
    }
    // From now on the register travels 10 units above the player.
    Transform& player = FPP_Player->transform();
    SpawnPointRegister->transform().SetPosition(player.position() + Vector3(0, 10, 0));
    SpawnPointRegister->transform().SetParent(&player, true);
}

void GameManager::BgMusic(std::string bg, bool Action) {
    if (AudioManager* audio = Audio()) {
        if (Action) audio->PlayBG(bg);
        else audio->StopBG(bg);
    }
}

void GameManager::PlaySfx(std::string sfx) {
    if (AudioManager* audio = Audio()) audio->PlaySFX(sfx);
}

void GameManager::StopSfx(std::string sfx) {
    if (AudioManager* audio = Audio()) audio->StopSFX(sfx);
}

void GameManager::Reward2x() { StartRoutine(ChaptersScripts::DoubleReward()); }
