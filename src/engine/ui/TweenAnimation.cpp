/*
 * Animates one property of an object from its captured starting value, driven by elapsed time.
 * Update turns the time into a progress t from 0 to 1 for the current play, and Apply eases it and
 * writes the property. Capture must come before any Apply, which is why each public control that
 * applies a value calls it first. The elapsed time and the count of finished plays carry the state
 * between frames, including the direction of a yoyo.
 */
#include <cmath>

#include "platform/Time.h"
#include "platform/UI.h"

namespace {
// Each curve starts at 0 and ends at 1, but may leave that range between: OutBack at t = 0.5 gives
// about 1.088.
float Ease(TweenEase e, float t) {
    switch (e) {
        case TweenEase::Linear: return t;
        case TweenEase::InQuad: return t * t;
        case TweenEase::OutQuad: return 1 - (1 - t) * (1 - t);
        case TweenEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case TweenEase::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case TweenEase::OutBounce: {
            // Four parabolas that meet at 1, with low points of 0.75, 0.9375 and 0.984375 after
            // the first.
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
            if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case TweenEase::InOutSine: return 0.5f - 0.5f * std::cos(t * 3.14159265f);
    }
    return t;
}
} // namespace

void TweenAnimation::Capture() {
    // Captured only once, so a later Restart or Rewind returns to the original values rather than
    // to a half-animated state.
    if (captured_) return;
    captured_ = true;
    if (auto* rt = GetComponent<RectTransform>()) startPos_ = rt->anchoredPosition;
    startScale_ = transform().localScale();
    startRot_ = transform().localRotation();
    // A CanvasGroup wins over a Graphic, in the same order as ApplyAlpha, so the alpha read is the
    // one written.
    if (auto* g = GetComponent<CanvasGroup>()) startAlphaValue_ = g->alpha;
    else if (auto* gr = GetComponent<Graphic>()) startAlphaValue_ = gr->color.a;
    // A negative startAlpha means the fade begins at the current alpha.
    if (startAlpha >= 0) startAlphaValue_ = startAlpha;
    if (auto* gr = GetComponent<Graphic>()) startColor_ = gr->color;
}

void TweenAnimation::ApplyAlpha(float a) {
    if (auto* g = GetComponent<CanvasGroup>()) g->alpha = a;
    else if (auto* gr = GetComponent<Graphic>()) gr->color.a = a;
}

void TweenAnimation::Apply(float t) {
    float e = Ease(ease, t);
    switch (tweenType) {
        case TweenType::Move:
            if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = startPos_ + moveBy * e;
            break;
        case TweenType::Scale: transform().SetLocalScale(startScale_ + (endScale - startScale_) * e); break;
        case TweenType::PunchScale: {
            // A damped swing: out by `punch`, back past rest by `elasticity`, settling at rest.
            if (t >= 1) {
                transform().SetLocalScale(startScale_);
                break;
            }
            float swings = static_cast<float>(std::max(1, vibrato));
            float decay = 1 - t;
            // Uses the raw t, not the eased one. With vibrato 2, t = 0.25 gives 0.75 of the punch
            // outwards, and t = 0.75 gives 0.25 of it inwards, times elasticity.
            float wave = std::sin(t * swings * 3.14159265f);
            if (wave < 0) wave *= elasticity;
            transform().SetLocalScale(startScale_ + punch * (wave * decay));
            break;
        }
        case TweenType::Rotate:
            transform().SetLocalRotation(startRot_ * Math::AngleAxis(rotateBy * e, Vector3(0, 0, 1)));
            break;
        case TweenType::Fade: ApplyAlpha(startAlphaValue_ + (endAlpha - startAlphaValue_) * e); break;
        case TweenType::Color:
            if (auto* gr = GetComponent<Graphic>()) {
                gr->color = Color(startColor_.r + (endColor.r - startColor_.r) * e,
                                  startColor_.g + (endColor.g - startColor_.g) * e,
                                  startColor_.b + (endColor.b - startColor_.b) * e,
                                  startColor_.a + (endColor.a - startColor_.a) * e);
            }
            break;
    }
}

// Keeps the elapsed time and play count, so it resumes after Pause where Restart begins again.
void TweenAnimation::Play() {
    Capture();
    playing_ = true;
}

void TweenAnimation::Restart() {
    Capture();
    elapsed_ = 0;
    played_ = 0;
    Apply(0);
    playing_ = true;
}

void TweenAnimation::Pause() { playing_ = false; }

void TweenAnimation::Rewind() {
    Capture();
    elapsed_ = 0;
    played_ = 0;
    Apply(0);
    playing_ = false;
}

void TweenAnimation::Complete() {
    Capture();
    // An even number of yoyo plays ends back at the start; endless or odd counts finish at the end
    // value.
    bool yoyoBack = loopType == TweenLoop::Yoyo && loops > 0 && loops % 2 == 0;
    Apply(yoyoBack ? 0 : 1);
    playing_ = false;
    played_ = loops;
    onComplete.InvokeFrom(this);
}

void TweenAnimation::OnEnable() {
    if (autoPlay) Restart();
}

void TweenAnimation::Update() {
    if (!playing_) return;
    float dt = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    elapsed_ += dt;
    float len = std::max(duration, 1e-4f);
    // One long frame may cover several plays. With delay 0.5, length 1 and 1.7 elapsed, the play
    // ends and 0.2 is left, which falls in the next delay.
    while (playing_) {
        float t = (elapsed_ - delay) / len;
        if (t < 0) return;   // still in the delay
        bool backwards = loopType == TweenLoop::Yoyo && played_ % 2 == 1;
        if (t < 1) {
            Apply(backwards ? 1 - t : t);
            return;
        }
        Apply(backwards ? 0 : 1);
        ++played_;
        // A negative loops runs forever, while 0 still plays once.
        if (loops >= 0 && played_ >= loops) {
            // Stopped before the event, and nothing is touched after it, so a listener can call
            // Restart and have it hold.
            playing_ = false;
            onComplete.InvokeFrom(this);
            return;
        }
        elapsed_ -= delay + len;   // the next play starts with its own delay
        // Back to the start at once, so the next delay is spent there and not at the end value.
        if (loopType == TweenLoop::Restart && tweenType != TweenType::Rotate) Apply(0);
        if (tweenType == TweenType::Rotate && loopType == TweenLoop::Restart) {
            // The end rotation was applied above, so it becomes the base of the next turn.
            startRot_ = transform().localRotation();   // keeps turning rather than jumping back
        }
    }
}
