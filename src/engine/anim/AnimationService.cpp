/*
 * Steps the enabled animators each frame: Animator::OnEnable and OnDisable keep the list through
 * Add and Remove, and AfterUpdate hands each entry scaled or unscaled frame time.
 */
#include "engine/anim/AnimationService.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "platform/Animation.h"
#include "platform/Time.h"

namespace {
const ServiceRegistrar registrar("anim", 20, [](Engine&, const EngineSettings&) {
    return std::make_unique<AnimationService>();
});
} // namespace

AnimationService* AnimationService::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<AnimationService>() : nullptr;
}

void AnimationService::Add(Animator& animator) {
    uint64_t order = animator.creationIndex();
    // The list stays sorted by creation index, so an animator enabled late, say 3 among 1, 2 and
    // 5, lands before 5.
    auto at = std::lower_bound(animators_.begin(), animators_.end(), order,
                               [](const Entry& e, uint64_t o) { return e.order < o; });
    // A second Add of the same animator changes nothing.
    if (at != animators_.end() && at->animator == &animator) return;
    animators_.insert(at, Entry{order, &animator});
}

void AnimationService::Remove(Animator& animator) {
    auto it = std::find_if(animators_.begin(), animators_.end(), [&](const Entry& e) { return e.animator == &animator; });
    if (it != animators_.end()) animators_.erase(it);
}

void AnimationService::AfterUpdate() {
    // Advancing writes transforms only; no game code runs here, so the list cannot change meanwhile.
    for (auto& e : animators_) {
        Animator& a = *e.animator;
        a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
}
