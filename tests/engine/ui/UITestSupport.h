#pragma once
// A small UI scene per test: an engine with only the "ui" service, objects built from JSON
// snippets, and pointers driven the way a finger or the mouse drives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "platform/UI.h"

// Receives calls from bindings; records what it got.
class BindProbe : public Behaviour {
public:
    int calls = 0;
    bool lastBool = false;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    std::vector<std::string> log;
    void Fire(bool pointer) {
        ++calls;
        lastBool = pointer;
        log.push_back(std::string("Fire ") + (pointer ? "true" : "false"));
    }
    void Pick(int i) {
        ++calls;
        lastInt = i;
        log.push_back("Pick " + std::to_string(i));
    }
    void Say(std::string s) {
        ++calls;
        lastText = s;
        log.push_back("Say " + s);
    }
    void Volume(float v) {
        ++calls;
        lastFloat = v;
        log.push_back("Volume");
    }
    void Ping() {
        ++calls;
        log.push_back("Ping");
    }
    GS_METHODS(BindProbe, Fire, Pick, Say, Volume, Ping)
    GS_FIELDS(BindProbe, calls)
};

// Receives pointer events directly.
class DragProbe : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                  public IPointerClickHandler {
public:
    int begins = 0, drags = 0, ends = 0, clicks = 0;
    Vector2 total{0, 0};
    void OnBeginDrag(const PointerEventData&) override { ++begins; }
    void OnDrag(const PointerEventData& e) override {
        ++drags;
        total += e.delta;
    }
    void OnEndDrag(const PointerEventData&) override { ++ends; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    GS_FIELDS(DragProbe, begins)
};

class UITest : public ::testing::Test {
public:
    void SetUp() override {
        EngineSettings s;
        s.services = {"ui"};
        engine = std::make_unique<Engine>(s);
        ui = UIService::Current();
        ASSERT_NE(ui, nullptr);
        ui->SetScreenSize(1280, 720);
    }
    void TearDown() override { engine.reset(); }

    // Builds an object tree from JSON (with comments) as a template instance in the scene.
    GameObject* Build(const std::string& json) {
        Prefab p{"tests/ui.json", Json::parse(json, nullptr, true, true)};
        GameObject* go = Instantiate(p);
        EXPECT_NE(go, nullptr) << "template did not load";
        Step();
        return go;
    }
    // Loads a template and returns the load error (empty when it loaded).
    std::string LoadError(const std::string& json) {
        LogCapture log;
        Prefab p{"tests/ui.json", Json::parse(json, nullptr, true, true)};
        GameObject* go = Instantiate(p);
        if (go) return "";
        for (auto& l : log.Lines())
            if (l.level == LogLevel::Error) return l.text;
        return "(no message)";
    }
    void Step(float dt = 1.0f / 60) { engine->Step(dt); }
    GameObject* Find(const std::string& path) { return GameObject::Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    Vector2 Center(const std::string& path) {
        auto* rt = Get<RectTransform>(path);
        return rt ? rt->screenRect().center() : Vector2(-1, -1);
    }
    void Down(int id, Vector2 p) { ui->PointerDown(id, p); }
    void Move(int id, Vector2 p) { ui->PointerMove(id, p); }
    void Up(int id, Vector2 p) { ui->PointerUp(id, p); }
    void Tap(Vector2 p, int id = -1) {
        Down(id, p);
        Step();
        Up(id, p);
        Step();
    }

    std::unique_ptr<Engine> engine;
    UIService* ui = nullptr;
};
