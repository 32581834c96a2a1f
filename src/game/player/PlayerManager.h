#pragma once
// The player's manager: the six input flags the HUD buttons set, the weapon models by weapon
// number, and the weapon switch that applies a weapon's stored upgrade.
#include <string>
#include <vector>

#include "game/progress/UpgradeFeature.h"
#include "game/weapons/ChangingGun.h"
#include "platform/Scene.h"

class PlayerManager : public Behaviour {
public:
    struct Modelss {
        std::string name;
        std::vector<Ref<GameObject>> Models;   // the hands models, indexed by weapon number
        GS_RECORD(PlayerManager::Modelss, name, Models)
    };

    static Ref<PlayerManager> Instance;

    bool ShootNow = false;   // the fire button is held
    bool Run = false;        // the run button is held
    bool Scope = false;      // aiming through the sights (toggle)
    bool Sit = false;        // crouching (toggle)
    bool Reload = false;     // the reload button is held
    bool Jump = false;       // the jump button is held
    Modelss modelss;
    Ref<ChangingGunSystem::ChangingGun> ChangingGun;   // the same object's weapon switch

    static constexpr int TargetFrameRate = 90;

    void Awake() override;
    void Start() override;

    // Applies the weapon's stored upgrade to its model, shows its name and stage, and starts the
    // switch to it.
    void SwitchGun(int SelectWeapon);

    GS_METHODS(PlayerManager, SwitchGun)
    GS_FIELDS(PlayerManager, ShootNow, Run, Scope, Sit, Reload, Jump, modelss, ChangingGun)

private:
    void ApplyUpgrade(int weapon, const UpgradeFeature& stage);
};
