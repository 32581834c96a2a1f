#pragma once
// Small levels for the navigation tests: a ground slab and box obstacles, all marked as
// navigation sources under one surface, in an engine with the physics and nav services.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavigationService.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"

class NavLevel : public ::testing::Test {
protected:
    explicit NavLevel(EngineSettings s = Settings()) : engine(s) {}

    static EngineSettings Settings() {
        EngineSettings s;
        s.services = {"physics", "nav"};
        return s;
    }

    // The level root: a surface with default settings; sources are added under it.
    GameObject* Level() {
        if (!level) {
            level = GameObject::Create("Level");
            level->SetActive(false);
            surface = level->AddComponent<NavMeshSurface>();
        }
        return level;
    }

    // A box marked as level geometry, under the level root. Built inactive, as the loader does.
    GameObject* Block(const std::string& name, const Vector3& centre, const Vector3& size, int area = 0) {
        auto* go = GameObject::Create(name, &Level()->transform());
        go->SetActive(false);
        go->transform().SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        go->AddComponent<NavMeshSource>()->area = area;
        go->SetActive(true);
        return go;
    }

    // Ground of `size` metres a side whose top is at `top`.
    GameObject* Ground(float size = 40, float top = 0) { return Block("Ground", {0, top - 0.5f, 0}, {size, 1, size}); }

    void Open() { Level()->SetActive(true); }

    NavMeshAgent* Agent(const std::string& name, const Vector3& position) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        go->transform().SetPosition(position);
        auto* a = go->AddComponent<NavMeshAgent>();
        go->SetActive(true);
        return a;
    }

    void Run(float seconds) {
        int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }

    NavigationService& nav() { return *NavigationService::Instance(); }

    static float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

    Engine engine;
    GameObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};
