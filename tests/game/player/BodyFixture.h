/*
 * Assembles a complete player in code and gives tests direct pointers to its parts. SetUp starts
 * the engine, lays the ground, builds the player and runs ten frames, so a test begins with a
 * settled body. Tests then write axes, manager flags or health, advance time with Frames or
 * Seconds, and read back transforms, the rigidbody and the sound logs. Input lives outside the
 * fixture's objects and keeps its value between frames, so a test must release what it pressed,
 * and TearDown clears the rest.
 */
#pragma once
// The player's body on flat ground, with the real physics and audio: a capsule body with its
// standing and crouched capsules, the body controller, the manager's flags, the listener, the
// footsteps, the crouch, the block push and the death camera. The touch-control axes and the HUD
// flags are set directly; one fixed step per frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/player/DropCamera.h"
#include "game/player/FirstPersonBodyController.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehaviorListener.h"
#include "game/player/PlayerCollisionDetection.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSitDown.h"
#include "game/player/PlayerWalk.h"
#include "game/weapons/ChangingGun.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

// Remembers the frame of every start of one source.
class PlayLog : public Behaviour {
public:
    Ref<AudioSource> source;
    std::vector<int64_t> frames;
    void LateUpdate() override {
        // A start is recognised by a source that is playing while its time is still 0. A clip
        // already under way has a later time and adds nothing.
        if (source && source->isPlaying() && source->time() == 0) frames.push_back(Time::frameCount);
    }
    GS_FIELDS(PlayLog, source)
};

class BodyFixture : public EngineFixture {
protected:
    // 50 frames make a second, so Seconds(1) runs 50 steps.
    static constexpr float kDt = 0.02f;
    static constexpr float kStandEye = 1.6f;   // the camera's local height standing [m]
    static constexpr float kSitEye = 1.3f;     // the crouched marker's local height [m]

    // Virtual, so a derived fixture can ask for other services. SetUp runs after construction, so
    // the override is the one called.
    virtual std::set<std::string> Services() const { return {"physics", "audio"}; }

    void SetUp() override {
        StartEngine(Services());
        // Centre at -0.5 with height 1 puts the top face at y = 0, which is why a standing
        // player's Feet() reads 0.
        ground = Box("Ground", {0, -0.5f, 0}, {400, 1, 400});   // room to run for seconds
        ground->layer = LayerMask::NameToLayer("Ground");
        BuildPlayer({0, 0, 0});
        Frames(10);   // first frames; the body settles on the ground
    }
    void TearDown() override {
        // The axes are set through static calls, so a stick still held at the end of one test
        // would otherwise push the player of the next.
        InputState::Reset();
        EngineFixture::TearDown();
    }

    // The position is the box's centre and the size its full extent. The object stays inactive
    // until size and trigger flag are set, so the collider comes to life with its final shape.
    GameObject* Box(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        go->SetActive(true);
        return go;
    }

    // Needs the player to exist, as the sound becomes its child. The name is also the key under
    // which Plays finds the log.
    AudioSource* Sound(const char* name, const char* clip) {
        auto* go = GameObject::Create(name, &player->transform());
        auto* s = go->AddComponent<AudioSource>();
        std::string error;
        s->clip = AudioClip::LoadAsset(clip, error);
        EXPECT_TRUE(s->clip) << error;
        auto* log = go->AddComponent<PlayLog>();
        log->source = s;
        logs[name] = log;
        return s;
    }

    void BuildPlayer(const Vector3& at) {
        player = GameObject::Create("Player");
        // Inactive while it is put together, so no component starts with half of its references
        // set; the last line of the method switches it on.
        player->SetActive(false);
        player->tag = "Player";
        player->layer = LayerMask::NameToLayer("Player");
        player->transform().SetPosition(at);
        rb = player->AddComponent<Rigidbody>();
        // The jump height depends on this: an impulse of 30 N·s on 10 kg gives 3 m/s.
        rb->mass = 10;
        rb->freezeRotation = true;
        standUp = player->AddComponent<CapsuleCollider>();
        standUp->radius = 0.4f;
        standUp->height = 1.8f;
        // The centre at half the height puts the capsule's bottom at the root's origin, so the
        // root's position is the feet.
        standUp->center = {0, 0.9f, 0};
        // Its bottom is the drop higher, so the lowered body stands on the ground.
        sitDown = player->AddComponent<CapsuleCollider>();
        sitDown->radius = 0.4f;
        sitDown->height = 1.2f;
        sitDown->center = {0, PlayerSitDown::CrouchDrop + 0.6f, 0};
        // Only one of the two capsules is enabled at the start, the standing one.
        sitDown->SetEnabled(false);

        head = GameObject::Create("Head", &player->transform());
        head->layer = player->layer;
        head->transform().SetLocalPosition({0, kStandEye, 0});
        camera = head->AddComponent<Camera>();
        headBody = head->AddComponent<Rigidbody>();
        // A kinematic body is not moved by forces or gravity, so the head stays where its parent
        // carries it until death changes this flag.
        headBody->isKinematic = true;
        headBody->useGravity = false;
        headBody->angularDrag = 2;
        headSphere = head->AddComponent<SphereCollider>();
        headSphere->radius = 0.15f;
        headSphere->isTrigger = true;
        auto* sitMark = GameObject::Create("CameraSit", &player->transform());
        // Both markers hang on the player and not on the head, so they keep their height while the
        // camera moves between them.
        sitMark->transform().SetLocalPosition({0, kSitEye, 0});
        auto* standMark = GameObject::Create("CameraStand", &player->transform());
        standMark->transform().SetLocalPosition({0, kStandEye, 0});
        // Under the head, so the hands follow the camera's pitch as well as the body's turn.
        hands = GameObject::Create("Hands", &head->transform());

        body = player->AddComponent<FirstPersonBodyController>();
        body->cam = camera;
        manager = player->AddComponent<PlayerManager>();
        health = player->AddComponent<Health>();
        listener = player->AddComponent<PlayerBehaviorListener>();
        gun = player->AddComponent<ChangingGunSystem::ChangingGun>();
        gun->SetEnabled(false);   // no weapons here; the death camera reads the model in hand
        gun->CurrentAnimator.gameObjForAnimator = hands;
        walk = player->AddComponent<PlayerWalk>();
        walk->audioWalk = Sound("Walk", "sounds/player/footstep_walk.json");
        walk->audioRun = Sound("Run", "sounds/player/footstep_run.json");
        walk->audioJump = Sound("Jump", "sounds/player/jump.json");
        walk->audioLanding = Sound("Landing", "sounds/player/land.json");
        sit = player->AddComponent<PlayerSitDown>();
        sit->cameraPlayer = &head->transform();
        sit->posSitDown = &sitMark->transform();
        sit->posStandtUp = &standMark->transform();
        push = player->AddComponent<PlayerCollisionDetection>();
        drop = head->AddComponent<DropCamera>();
        drop->rbCamera = headBody;
        drop->colliderCamera = headSphere;
        drop->playerHealth = health;
        drop->playerCurrentGun = gun;
        player->SetActive(true);
    }

    void Frames(int n) { Steps(n, kDt); }
    // The added 0.5 rounds to the nearest frame. Without it a quotient such as 9.9999 for 0.2 s
    // would be cut to 9 frames instead of 10.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    static void Stick(float x, float y) {
        InputState::SetAxis(InputState::Source::Touch, "Horizontal", x);
        InputState::SetAxis(InputState::Source::Touch, "Vertical", y);
    }
    // The turn repeats on each frame while the axis is held, so a single turn takes one frame and
    // then Look(0, 0).
    static void Look(float x, float y) {
        InputState::SetAxis(InputState::Source::Touch, "Mouse X", x);
        InputState::SetAxis(InputState::Source::Touch, "Mouse Y", y);
    }
    // Back to the start, standing still.
    void Reset() {
        // Released first, or the stick would drive the body away again during the settling frames.
        // View direction, manager flags and sound logs are left as they are.
        Stick(0, 0);
        player->transform().SetPosition({0, 0, 0});
        rb->SetVelocity({0, 0, 0});
        Seconds(0.2f);
    }
    float Feet() const { return player->transform().position().y; }
    float Eye() const { return head->transform().position().y; }
    // The name must be one given to Sound: operator[] adds a null entry for an unknown key, and
    // the entry is used directly.
    int Plays(const char* name) { return static_cast<int>(logs[name]->frames.size()); }

    // These point to objects that live in the engine's scene; the fixture does not delete them,
    // and they must not be used once the engine is gone.
    GameObject* ground = nullptr;
    GameObject* player = nullptr;
    GameObject* head = nullptr;
    GameObject* hands = nullptr;
    Rigidbody* rb = nullptr;
    CapsuleCollider* standUp = nullptr;
    CapsuleCollider* sitDown = nullptr;
    Camera* camera = nullptr;
    Rigidbody* headBody = nullptr;
    SphereCollider* headSphere = nullptr;
    FirstPersonBodyController* body = nullptr;
    PlayerManager* manager = nullptr;
    Health* health = nullptr;
    PlayerBehaviorListener* listener = nullptr;
    ChangingGunSystem::ChangingGun* gun = nullptr;
    PlayerWalk* walk = nullptr;
    PlayerSitDown* sit = nullptr;
    PlayerCollisionDetection* push = nullptr;
    DropCamera* drop = nullptr;
    std::map<std::string, PlayLog*> logs;
};
