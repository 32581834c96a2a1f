#pragma once
// A small level for enemy tests: flat ground with a navigation mesh, the player (a kinematic
// capsule tagged "Player" with its Health), the game manager, and enemies from the game's own
// templates. The engine runs physics, navigation and animation.
#include <string>

#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyDamage.h"
#include "game/levelflow/GameManager.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/EngineFixture.h"

#include "game/player/Health.h"

class EnemyLevel : public EngineFixture {
protected:
    // The services a test runs; scenes with the player's weapons and HUD want more.
    virtual std::set<std::string> Services() const { return {"physics", "nav", "anim"}; }
    void SetUp() override {
        StartEngine(Services());
        // Spit and other particles meet the colliders through the physics service's own world.
        ASSERT_NE(ParticleCollisionWorld::Get(), nullptr);
    }

    // Ground `size` metres a side, the player at `playerAt`, and the game manager.
    void BuildLevel(float size = 60, Vector3 playerAt = {0, 0, 0}) {
        level = GameObject::Create("Level");
        level->SetActive(false);
        level->AddComponent<NavMeshSurface>();
        ground = GameObject::Create("Ground", &level->transform());
        ground->layer = LayerMask::NameToLayer("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {size, 1, size};
        ground->AddComponent<NavMeshSource>();
        level->SetActive(true);

        player = GameObject::Create("Player");
        player->SetActive(false);
        player->tag = "Player";
        player->layer = LayerMask::NameToLayer("Player");
        player->transform().SetPosition(playerAt);
        auto* capsule = player->AddComponent<CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* body = player->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        health = player->AddComponent<Health>();
        health->health = 100000;   // tests count damage; the player does not die in them
        player->SetActive(true);

        auto* gm = GameObject::Create("GameManager");
        gm->SetActive(false);
        auto* manager = gm->AddComponent<GameManager>();
        manager->FPP_Player = player;
        manager->SpawnPointRegister = GameObject::Create("SpawnPoints");
        gm->SetActive(true);
    }

    // An enemy from a template under content/prefabs/enemies, facing +Z.
    GameObject* Spawn(const std::string& kind, Vector3 at, float yaw = 0) {
        std::string error;
        auto prefab = Prefab::LoadAsset("prefabs/enemies/" + kind + ".json", error);
        EXPECT_TRUE(prefab) << error;
        if (!prefab) return nullptr;
        GameObject* go = Instantiate(*prefab, at, Math::Euler(0, yaw, 0));
        EXPECT_TRUE(go);
        return go;
    }

    void Run(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
    // Runs until `done` holds or `seconds` pass; true if it held.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            if (done()) return true;
            engine->Step(0.02f);
        }
        return done();
    }

    static float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }
    float PlayerDistance(GameObject* enemy) const {
        return Flat(enemy->transform().position(), player->transform().position());
    }
    // A gun's hit: the first solid collider along the ray (sight and attack zones are triggers); a
    // hit zone takes the damage.
    bool Shoot(const Vector3& from, const Vector3& at, int damage) {
        RaycastHit hit;
        if (!Physics::Raycast(from, at - from, hit, 200, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
            return false;
        if (!hit.collider->CompareTag("HitedEnemy")) return false;
        auto* zone = hit.collider->GetComponent<EnemyDamage>();
        if (!zone) return false;
        zone->SetDamage(damage);
        return true;
    }

    GameObject* level = nullptr;
    GameObject* ground = nullptr;
    GameObject* player = nullptr;
    Health* health = nullptr;
};
