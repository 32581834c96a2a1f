#pragma once
// Small scenes for the physics tests: an engine with only the physics service, and helpers that
// build boxes, balls and capsules in code.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/Physics.h"

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() : engine(Settings()) {}

    static EngineSettings Settings() {
        EngineSettings s;
        s.services = {"physics"};
        return s;
    }

    // Runs `seconds` of frames of one fixed step each.
    void Run(float seconds) {
        int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }

    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0,
                    Transform* parent = nullptr) {
        // Filled in while inactive, as the loader does, so the collider starts with its real size.
        auto* go = GameObject::Create(name, parent);
        go->SetActive(false);
        go->layer = layer;
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        go->SetActive(true);
        return go;
    }

    // A wide static floor whose top is at y = 0.
    GameObject* Ground(int layer = 0) { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, layer); }

    GameObject* Ball(const std::string& name, const Vector3& position, float radius = 0.5f, float mass = 1) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        go->SetActive(true);
        return go;
    }

    // A free-floating body without gravity, for force and drag sums.
    Rigidbody* FloatingBall(const std::string& name, const Vector3& position, float mass = 1) {
        auto* rb = Ball(name, position, 0.5f, mass)->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0;
        return rb;
    }

    Engine engine;
};
