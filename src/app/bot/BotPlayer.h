#pragma once
// The bot that plays a level through the HUD's touch controls. Each frame, before the engine
// steps, it reads the game (positions, health, ammunition, the objective, the open panels)
// and moves its fingers: it presses the dialogue's buttons, walks the navigation path to the
// destination or the nearest zombie, turns with the look area onto the nearest zombie it can
// see, fires, reloads, takes the best weapon it owns, heals with a kit when low, and presses
// the result panel's button it was told to. It draws no random numbers: the same game gives
// the same moves.
#include <string>
#include <vector>

#include "app/bot/BotFingers.h"
#include "platform/Math.h"
#include "platform/Navigation.h"

class EnemyHealth;
class GameObject;
class Transform;

class BotPlayer {
public:
    struct Settings {
        float healBelow = 0.4f;          // heals with a kit below this share of full health [0, 1]
        float aimTolerance = 0.3f;       // fires when the aim passes this close to the target [m]
        float minAimAngle = 1.5f;        // ... or this close in angle, whichever is wider [deg]
        float sightRange = 60;           // zombies farther than this are not aimed at [m]
        float closeRange = 2.5f;         // backs away from a zombie this close [m]
        float repathInterval = 0.5f;     // seconds between path queries to the same goal [s]
        std::string resultButton;        // "", "next", "restart", "home": pressed once the result panel is complete
    };

    BotPlayer(BotFingers& fingers, Settings settings) : fingers_(fingers), settings_(std::move(settings)) {}

    // Looks at the game and moves the fingers for the next frame.
    void Think();
    // The result panel's button was pressed (the next scene is loading).
    bool pressedResultButton() const { return pressedResult_; }
    // It was told to press a result panel button.
    bool WantsResultButton() const { return !settings_.resultButton.empty(); }

private:
    struct Target {
        EnemyHealth* enemy = nullptr;
        Vector3 aimPoint{0, 0, 0};
        float distance = 0;
        bool visible = false;
    };
    bool PressPanels();
    void Play(GameObject& player);
    Target ChooseTarget(const Vector3& eye, const Transform& player);
    bool Visible(const Vector3& eye, const Vector3& point, const Transform& enemy) const;
    void Aim(const Transform& camera, const Vector3& point, bool& onTarget);
    void Walk(const Transform& camera, const Vector3& from, const Vector3& goal, bool hurry);
    void Stick(const Transform& camera, Vector3 worldDir);
    void Weapons(GameObject& player, bool fighting);
    void Heal(GameObject& player);
    bool WantedPickup(GameObject& player, const Vector3& feet, Vector3& at) const;
    bool TapWidget(const GameObject* widget);
    bool TapRegion(const char* name);
    float LookGainX() const;   // degrees of yaw per screen width of finger travel
    float LookGainY() const;   // degrees of pitch per screen height

    BotFingers& fingers_;
    Settings settings_;
    NavMeshPath path_;
    Vector3 pathGoal_{0, 0, 0};
    float pathTime_ = -1e9f;
    size_t corner_ = 0;
    float lastTap_ = -1e9f;
    float lastHeal_ = -1e9f;
    float lastSwitch_ = -1e9f;
    float reloadSince_ = 0;
    float lookX_ = 2, lookY_ = 2;      // the body's look sensitivities [deg per look unit]
    Vector3 nextCorner_{0, 0, 0};
    float panelSince_ = -1;
    bool pressedResult_ = false;
    Vector3 lastPos_{0, 0, 0};
    float stuckSince_ = -1;
    bool mustReenter_ = false;   // inside a destination entered during a wave: it counts once entered again
    std::vector<EnemyHealth*> enemies_;
};
