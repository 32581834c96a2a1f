#pragma once
// A headless engine running the "anim" service over a private content folder, and helpers to
// build animators from controllers written in the test.
#include <gtest/gtest.h>

#include <string>

#include "platform/Animation.h"
#include "support/EngineFixture.h"

class AnimFixture : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"anim"}, TempDir()); }

    // A controller from JSON text; the test fails with the loader's message if it does not load.
    Asset<AnimatorController> Controller(const std::string& json, const std::string& file = "anim/test.json") {
        std::string error;
        auto c = AnimatorController::Parse(json, file, error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    // An animator on a new root object "Hands".
    Animator* MakeAnimator(const std::string& json, const std::string& name = "Hands") {
        auto* go = GameObject::Create(name);
        auto* a = go->AddComponent<Animator>();
        a->controller = Controller(json);
        return a;
    }

    // The short name of the state an info describes, for readable failures.
    static std::string NameOf(const Animator& a, const AnimatorStateInfo& info) {
        if (!a.controller) return "<no controller>";
        for (auto& s : a.controller->states)
            if (info.IsName(s.fullName)) return s.name;
        return "<none>";
    }
    static std::string Current(const Animator& a) { return NameOf(a, a.GetCurrentAnimatorStateInfo(0)); }
    static std::string Next(const Animator& a) { return NameOf(a, a.GetNextAnimatorStateInfo(0)); }
    static float Time0(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; }
};
