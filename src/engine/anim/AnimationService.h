#pragma once
// The "anim" service: advances every enabled Animator once per frame, in creation order, after
// Update and before LateUpdate, with the frame time its update mode asks for.
#include <cstdint>
#include <vector>

#include "engine/core/EngineService.h"

class Animator;

class AnimationService final : public EngineService {
public:
    const char* Name() const override { return "anim"; }
    void AfterUpdate() override;

    // The running engine's service, or nullptr when it runs without one.
    static AnimationService* Current();

    void Add(Animator& animator);      // from OnEnable
    void Remove(Animator& animator);   // from OnDisable / OnDestroy
    size_t count() const { return animators_.size(); }

private:
    struct Entry {
        uint64_t order;                // the component's creation index
        Animator* animator;            // removed in OnDisable, before the component can go away
    };
    std::vector<Entry> animators_;
};
