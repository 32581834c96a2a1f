/*
 * Runs one ad panel at a time as a small state machine: Open arms it, Advance counts down and may
 * close it, and Close reports how it ended. The end of the countdown is reported once, before any
 * later close.
 */
#include "engine/ads/AdOverlay.h"

#include <algorithm>

bool AdOverlay::Open(Content content, Hooks hooks) {
    if (visible_) return false;
    content_ = std::move(content);
    hooks_ = std::move(hooks);
    visible_ = true;
    watchedToEnd_ = false;
    fresh_ = true;
    secondsLeft_ = std::max(0.0f, content_.countdown);
    sinceEnd_ = 0;
    ++shownCount_;
    return true;
}

void AdOverlay::Advance(float dt) {
    if (!visible_) return;
    if (fresh_) {
        fresh_ = false;
        // A zero-length ad is watched as soon as it is up.
        if (secondsLeft_ > 0) return;
    }
    if (!watchedToEnd_) {
        secondsLeft_ = std::max(0.0f, secondsLeft_ - dt);
        if (secondsLeft_ > 0) return;
        watchedToEnd_ = true;
        if (hooks_.watchedToEnd) hooks_.watchedToEnd();
        // The frame that ends the countdown adds nothing to the auto-close wait.
        return;
    }
    if (content_.autoClose < 0) return;
    sinceEnd_ += dt;
    if (sinceEnd_ + 1e-6f >= content_.autoClose) Close();
}

bool AdOverlay::Close() {
    if (!canClose()) return false;
    visible_ = false;
    // The hooks are emptied before the call, so a closed hook that opens another panel doesn't
    // have its new hooks wiped.
    auto closed = std::move(hooks_.closed);
    hooks_ = {};
    if (closed) closed(watchedToEnd_);
    return true;
}

void AdOverlay::Click() {
    if (visible_ && hooks_.clicked) hooks_.clicked();
}

void AdOverlay::Clear() {
    visible_ = false;
    hooks_ = {};
}
