#pragma once
// The level scene's hub: every component of the level finds the player, the spawn-point
// register and the level-wide switches here, and plays the level's music and sounds through it.
// One per level scene; each level scene load brings a new one, which takes over `Instance`.
#include <string>

#include "game/menus/TuortialManager.h"
#include "platform/Scene.h"

class GameManager : public Behaviour {
public:
    static Ref<GameManager> Instance;       // set in the creation hook, before any first frame

    Ref<GameObject> FPP_Player;             // the player's root object
    Ref<GameObject> SpawnPointRegister;     // the object carrying the spawn-point register
    bool Mark_EnemyLoc = false;             // every enemy shows its location marker once set
    Ref<::TuortialManager> TuortialManager; // the level's in-level tutorial; the kill cutscene starts it

    void Awake() override;
    void Start() override;

    // Level music on (Action true) or off, by name, through the audio manager.
    void BgMusic(std::string bg, bool Action);
    void PlaySfx(std::string sfx);
    void StopSfx(std::string sfx);
    // After the double-reward advertisement: the prize of the open result panel is doubled.
    void Reward2x();

    GS_METHODS(GameManager, BgMusic, PlaySfx, StopSfx, Reward2x)
    GS_FIELDS(GameManager, FPP_Player, SpawnPointRegister, Mark_EnemyLoc, TuortialManager)
};
