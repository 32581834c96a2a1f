/*
 * Plays a controller's states on a hierarchy of transforms. Calls such as SetTrigger, SetFloat and
 * Play change parameters or the current state; each frame Advance runs Step, which moves the
 * clocks and may start a transition, and then ApplyPose, which samples one or two clips and writes
 * the result. State and parameter indices belong to the controller held in ready_, so the public
 * calls that use them go through EnsureReady first. State clocks count in passes, where 1 is one
 * full run of the state, while fades count in seconds.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/AnimJsonReader.h"
#include "engine/anim/AnimationService.h"
#include "engine/core/Engine.h"
#include "platform/Animation.h"

namespace {

using Type = AnimatorControllerParameterType;

constexpr unsigned Bit(Type t) { return 1u << static_cast<unsigned>(t); }

// Float sums of frame times land a hair either side of exact points (25 × 0.04 is not 1.0), so
// exit times and fade ends count as reached within this margin.
constexpr double kTimeEpsilon = 1e-5;

// Needs at least one key, strictly increasing times and one value per time. Before the first key
// and after the last, the end value holds.
template <class V, class Mix>
V SampleKeys(const std::vector<float>& times, const std::vector<V>& values, float time, Mix mix) {
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // The returns above leave a time strictly between the end keys, so hi is at least 1 and lo is
    // valid. Keys at 0, 0.25 and 0.5 with time 0.3 give hi 2, lo 1 and u = 0.05 / 0.25 = 0.2.
    size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    size_t lo = hi - 1;
    float u = (time - times[lo]) / (times[hi] - times[lo]);
    return mix(values[lo], values[hi], u);
}

Vector3 LerpVector(const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; }
Quaternion SlerpRotation(const Quaternion& a, const Quaternion& b, float u) { return glm::slerp(a, b, u); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Names.

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;   // FNV-1a: stable across runs and builds
    // unsigned char keeps bytes above 127 from being sign-extended, which would change the hash
    // where char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // 0 is kept free to mean no state, the case IsName tests for.
    return static_cast<int>(h == 0 ? 1u : h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (fullPathHash == 0) return false;
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

// ---------------------------------------------------------------------------------------------
// Lifetime.

void Animator::OnEnable() {
    // A model shown again starts over, as its take-out animation expects.
    if (everEnabled_ && !keepStateOnDisable && ready_) ResetState();
    // Set after the test above, so the first enable keeps what Play or the setters did before it.
    everEnabled_ = true;
    if (auto* service = AnimationService::Current()) {
        service->Add(*this);
        registered_ = true;
        return;
    }
    static const Engine* warnedFor = nullptr;
    if (Engine::HasCurrent() && warnedFor != &Engine::Current()) {
        warnedFor = &Engine::Current();
        Debug::LogWarning("Animator on \"" + gameObject().Path() +
                          "\": the \"anim\" service is not running, so animators stand still");
    }
}

void Animator::OnDisable() {
    // OnDestroy comes through here too, so the flag turns the second call into a no-op.
    if (!registered_) return;
    registered_ = false;
    if (auto* service = AnimationService::Current()) service->Remove(*this);
}

void Animator::OnDestroy() { OnDisable(); }

bool Animator::EnsureReady() const {
    // A change of controller is noticed by comparing pointers on the next use, from a getter as
    // well as from Advance. The new controller starts in its entry state with default parameters,
    // and its warnings are counted afresh.
    if (ready_.get() == controller.get()) return ready_ != nullptr;
    ready_ = controller;
    warned_.clear();
    if (!ready_) {
        params_.clear();
        current_ = next_ = -1;
        return false;
    }
    ResetState();
    return true;
}

void Animator::ResetState() const {
    params_.assign(ready_->parameters.size(), ParameterValue{});
    for (size_t i = 0; i < params_.size(); ++i) {
        const auto& p = ready_->parameters[i];
        params_[i] = ParameterValue{p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    current_ = ready_->entryState;
    currentTime_ = 0;
    next_ = -1;
    nextTime_ = fadeDuration_ = fadeElapsed_ = 0;
    poseDirty_ = true;
}

// Keys are parameter and state names; other warnings use keys starting with \x01, which no
// authored name does.
bool Animator::FirstWarning(std::string_view key) const {
    for (auto& w : warned_)
        if (w == key) return false;
    warned_.emplace_back(key);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameters.

Animator::ParameterValue* Animator::Parameter(std::string_view name, unsigned types, const char* use) const {
    if (name.empty()) return nullptr;   // "no trigger" in the game's tables
    if (!EnsureReady()) {
        if (FirstWarning("\x01no controller"))
            Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": " + use + "(\"" + std::string(name) +
                              "\") with no controller");
        return nullptr;
    }
    int index = ready_->FindParameter(name);
    if (index < 0) {
        if (FirstWarning(name))
            Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": " + use + ": " + ready_->assetPath +
                              " has no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    Type type = ready_->parameters[static_cast<size_t>(index)].type;
    if (!(types & Bit(type))) {
        if (FirstWarning(name))
            Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": " + use + ": \"" + std::string(name) +
                              "\" is a parameter of type " + AnimJsonReader::TypeName(type) + " in " + ready_->assetPath);
        return nullptr;
    }
    // The pointer is good until ResetState or EnsureReady rebuilds params_, so callers use it at
    // once and do not keep it.
    return &params_[static_cast<size_t>(index)];
}

// A trigger stays set until StartTransition takes a transition that tests it, ResetTrigger clears
// it or the state is reset, so one set during a fade can still act when the fade ends.
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Parameter(name, Bit(Type::Trigger), "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Parameter(name, Bit(Type::Trigger), "ResetTrigger")) p->b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Parameter(name, Bit(Type::Bool), "SetBool")) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto* p = Parameter(name, Bit(Type::Bool) | Bit(Type::Trigger), "GetBool");
    return p && p->b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Parameter(name, Bit(Type::Float), "SetFloat")) p->f = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto* p = Parameter(name, Bit(Type::Float), "GetFloat");
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Parameter(name, Bit(Type::Int), "SetInteger")) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
    auto* p = Parameter(name, Bit(Type::Int), "GetInteger");
    return p ? p->i : 0;
}

// ---------------------------------------------------------------------------------------------
// States.

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) {
        Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": Play: there is no layer " + std::to_string(layer));
        return;
    }
    if (!EnsureReady()) {
        Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": Play(\"" + std::string(stateName) +
                          "\") with no controller");
        return;
    }
    int state = ready_->FindState(stateName);
    if (state < 0) {
        Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": Play: " + ready_->assetPath +
                          " has no state \"" + std::string(stateName) + "\"");
        return;
    }
    // A hard cut: a running fade is dropped and parameters, including set triggers, are left as
    // they are. The start is counted in passes, so 0.5 begins halfway.
    current_ = state;
    currentTime_ = normalizedTime;
    next_ = -1;
    poseDirty_ = true;
}

AnimatorStateInfo Animator::InfoOf(int state, double normalizedTime) const {
    const AnimatorState& s = ready_->states[static_cast<size_t>(state)];
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    // Not wrapped for loops: 2.25 means a quarter into the third pass.
    info.normalizedTime = static_cast<float>(normalizedTime);
    info.length = s.length();
    info.speed = s.speed;
    info.speedMultiplier = speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || !EnsureReady()) return {};
    return InfoOf(current_, currentTime_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer != 0 || !EnsureReady() || next_ < 0) return {};
    return InfoOf(next_, nextTime_);
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && EnsureReady() && next_ >= 0; }

// ---------------------------------------------------------------------------------------------
// The frame.

void Animator::Advance(float deltaTime) {
    if (!EnsureReady()) {
        if (!controller && FirstWarning("\x01no controller"))
            Debug::LogWarning("Animator on \"" + gameObject().Path() + "\" has no controller; it plays nothing");
        return;
    }
    // A paused animator changes nothing; only a pose asked for meanwhile (Play, a restart) is shown.
    if (deltaTime != 0) Step(deltaTime);
    if (deltaTime != 0 || poseDirty_) ApplyPose();
    poseDirty_ = false;
}

void Animator::Step(double deltaTime) {
    const AnimatorController& c = *ready_;
    double dt = deltaTime * speed;
    // Turns seconds into passes per second: a state of 0.5 s at speed 2 has rate 4, so a dt of
    // 0.025 adds 0.1 to its clock.
    auto rate = [&](int state) {
        const AnimatorState& s = c.states[static_cast<size_t>(state)];
        return s.speed / s.length();
    };
    double before = currentTime_;
    currentTime_ += dt * rate(current_);
    if (next_ >= 0) {
        double nextBefore = nextTime_;
        nextTime_ += dt * rate(next_);
        // The absolute value lets a fade finish when speed is negative and the clocks run
        // backwards.
        fadeElapsed_ += std::abs(dt);
        // Checked before the transitions, so the state just reached can leave by its own
        // transitions in the same step.
        if (fadeElapsed_ >= fadeDuration_ - kTimeEpsilon) {
            current_ = next_;
            currentTime_ = nextTime_;
            // ExitTimeReached compares two readings of one clock; keeping the old state's value
            // could make up or hide a crossing.
            before = nextBefore;
            next_ = -1;
        }
    }
    // These go first and may also interrupt a fade. The return keeps it to one transition per
    // step.
    if (TryTransitions(c.anyStateTransitions, true, before)) return;
    // The common engine's rule: a state's own transitions wait for a running fade to end.
    if (next_ < 0) TryTransitions(c.states[static_cast<size_t>(current_)].transitions, false, before);
}

bool Animator::TryTransitions(const std::vector<AnimatorStateTransition>& list, bool anyState, double before) {
    // List order is priority: the first transition whose exit time and conditions both pass is
    // taken.
    for (auto& t : list) {
        // Without this skip, a Bool that stays true would restart its state every step.
        if (anyState && !t.canTransitionToSelf && (t.destination == current_ || t.destination == next_)) continue;
        if (!ExitTimeReached(t, before, currentTime_) || !ConditionsHold(t)) continue;
        StartTransition(t);
        return true;
    }
    return false;
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& t, double before, double now) const {
    if (!t.hasExitTime) return true;
    double e = t.exitTime;
    // With e = 0.25, a step from 1.2 to 1.3 gives floor(1.05) = 1 against floor(0.95) = 0 and
    // counts; the next step to 1.4 gives 1 against 1 and does not. A condition has to hold in that
    // very step.
    if (ready_->states[static_cast<size_t>(current_)].loop && e < 1) {
        // A point in every cycle: reached in the frame the time passes k + e for some cycle k.
        return std::floor(now - e + kTimeEpsilon) > std::floor(before - e + kTimeEpsilon);
    }
    // For a state that does not loop, or an exit time of 1 or more, this is a threshold: once
    // passed it stays reached, so a condition may come true later.
    return now >= e - kTimeEpsilon;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    // All conditions have to hold. An empty list passes, which leaves the exit time to decide
    // alone.
    for (auto& cond : t.conditions) {
        const ParameterValue& p = params_[static_cast<size_t>(cond.parameter)];
        bool isFloat = ready_->parameters[static_cast<size_t>(cond.parameter)].type == Type::Float;
        // Ints are compared as floats, exact up to 16777216 in size.
        float value = isFloat ? p.f : static_cast<float>(p.i);
        bool holds = false;
        switch (cond.mode) {
        case AnimatorConditionMode::If: holds = p.b; break;
        case AnimatorConditionMode::IfNot: holds = !p.b; break;
        case AnimatorConditionMode::Greater: holds = value > cond.threshold; break;
        case AnimatorConditionMode::Less: holds = value < cond.threshold; break;
        case AnimatorConditionMode::Equals: holds = value == cond.threshold; break;
        case AnimatorConditionMode::NotEqual: holds = value != cond.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::StartTransition(const AnimatorStateTransition& t) {
    // Only triggers tested by this transition are used up; others stay set for later ones.
    for (auto& cond : t.conditions)
        if (ready_->parameters[static_cast<size_t>(cond.parameter)].type == Type::Trigger)
            params_[static_cast<size_t>(cond.parameter)].b = false;
    // With a fade of 0.2 s, an interruption at 0.1 s goes on from the destination and one at 0.08
    // s from the old state. The lighter state's share of the pose is dropped.
    if (next_ >= 0) {
        // An interrupted fade goes on from the state that weighed more.
        if (fadeElapsed_ * 2 >= fadeDuration_) {
            current_ = next_;
            currentTime_ = nextTime_;
        }
        next_ = -1;
    }
    if (t.duration <= 0) {
        current_ = t.destination;
        currentTime_ = t.offset;
    } else {
        next_ = t.destination;
        nextTime_ = t.offset;
        fadeDuration_ = t.duration;
        fadeElapsed_ = 0;
    }
    poseDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Poses.

void Animator::RestoreRestPose() {
    for (auto& b : bound_)
        if (Transform* t = b.target.Get()) {
            t->SetLocalPosition(b.rest.position);
            t->SetLocalRotation(b.rest.rotation);
            t->SetLocalScale(b.rest.scale);
        }
}

// The rest pose goes back first, because the next BindMissing records whatever the transforms hold
// then as the new rest pose.
void Animator::Rebind() {
    RestoreRestPose();
    bound_.clear();
    boundFor_ = nullptr;
    poseDirty_ = true;
}

void Animator::BindMissing() {
    if (boundFor_ != ready_.get()) {
        RestoreRestPose();   // the old controller's children go back to their own pose
        // These three vectors share the index of ready_->bindings; SamplePose and ApplyPose rely
        // on equal sizes.
        bound_.assign(ready_->bindings.size(), Bound{});
        poseA_.assign(bound_.size(), Pose{});
        poseB_.assign(bound_.size(), Pose{});
        boundFor_ = ready_.get();
    }
    Transform& root = transform();
    for (size_t i = 0; i < bound_.size(); ++i) {
        Bound& b = bound_[i];
        if (b.target) continue;
        // Missing or destroyed: look again, so a child created later (an attachment) is found.
        const std::string& path = ready_->bindings[i].path;
        Transform* t = path.empty() ? &root : root.Find(path);
        if (!t) {
            if (!b.missingWarned)
                Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": " + ready_->assetPath +
                                  " animates \"" + path + "\", which is not a child of this object");
            b.missingWarned = true;
            continue;
        }
        b.target = t;
        // Taken when the target is found and before ApplyPose writes to it; a live target is
        // skipped above, so its animated pose does not replace this.
        b.rest = Pose{t->localPosition(), t->localRotation(), t->localScale()};
    }
}

void Animator::SamplePose(int state, double normalizedTime, std::vector<Pose>& out) const {
    // Starting from rest returns parts that this state does not move, and gives a state without a
    // clip the rest pose.
    for (size_t i = 0; i < out.size(); ++i) out[i] = bound_[i].rest;
    const AnimatorState& s = ready_->states[static_cast<size_t>(state)];
    if (!s.clip) return;
    // A looping state wraps; a finished one holds its last pose.
    double u = s.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
    float time = static_cast<float>(u * s.clip->length);
    for (size_t k = 0; k < s.clip->curves.size(); ++k) {
        const AnimationCurve& curve = s.clip->curves[k];
        Pose& p = out[static_cast<size_t>(s.curveBindings[k])];
        if (!curve.positions.empty()) p.position = SampleKeys(curve.positionTimes, curve.positions, time, LerpVector);
        if (!curve.rotations.empty()) p.rotation = SampleKeys(curve.rotationTimes, curve.rotations, time, SlerpRotation);
        if (!curve.scales.empty()) p.scale = SampleKeys(curve.scaleTimes, curve.scales, time, LerpVector);
    }
}

void Animator::ApplyPose() {
    BindMissing();
    SamplePose(current_, currentTime_, poseA_);
    if (next_ >= 0) {
        SamplePose(next_, nextTime_, poseB_);
        float w = fadeDuration_ > 0 ? static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0)) : 1.0f;
        for (size_t i = 0; i < poseA_.size(); ++i) {
            poseA_[i].position = LerpVector(poseA_[i].position, poseB_[i].position, w);
            poseA_[i].rotation = glm::slerp(poseA_[i].rotation, poseB_[i].rotation, w);
            poseA_[i].scale = LerpVector(poseA_[i].scale, poseB_[i].scale, w);
        }
    }
    for (size_t i = 0; i < bound_.size(); ++i) {
        Transform* t = bound_[i].target.Get();
        if (!t) continue;
        // Channels that no clip of the controller animates are not written, so other code may move
        // them.
        uint8_t channels = ready_->bindings[i].channels;
        const Pose& p = poseA_[i];
        // Unchanged values are left alone: a write marks the transform moved for physics and rendering.
        if ((channels & AnimatorBinding::Position) && t->localPosition() != p.position) t->SetLocalPosition(p.position);
        if ((channels & AnimatorBinding::Rotation) && t->localRotation() != p.rotation) t->SetLocalRotation(p.rotation);
        if ((channels & AnimatorBinding::Scale) && t->localScale() != p.scale) t->SetLocalScale(p.scale);
    }
}
