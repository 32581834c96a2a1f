#pragma once
// Animation controllers and the Animator that plays them.
//
// A controller (content/anim/*.json) is a state machine on one layer, "BaseLayer": parameters
// (triggers, bools, floats, ints), states that each play a clip at a speed, looping or not, and
// transitions between them with conditions, exit times and cross-fades. A clip is keyframed local
// positions, rotations and scales of child objects named by path ("Arm/Hand").
//
// The "anim" engine service advances every enabled Animator once per frame, in creation order,
// after Update (and the routines it resumes) and before LateUpdate. So a trigger set in Update or
// FixedUpdate is seen in the same frame, and LateUpdate sees this frame's pose and state.
//
// Rules the game relies on:
// - normalizedTime counts plays of the current state: 1.0 is one full play. It keeps growing while a
//   looping state repeats and while a finished non-looping state lingers on its last pose.
// - A trigger stays set until a transition that tests it starts (which clears it) or until
//   ResetTrigger. Triggers a starting transition does not test stay set.
// - Each frame, after time advances, any-state transitions are tried first, then the current
//   state's, in authored order; the first whose conditions and exit time hold starts. At most one
//   transition starts per frame.
// - While a cross-fade runs, both states advance and only any-state transitions are tried: the
//   current state's own transitions wait until the fade completes (so a trigger set meanwhile
//   waits too). An any-state transition that interrupts a fade continues from whichever of the
//   two states had the larger weight.
// - An animator whose frame time is 0 (time scale 0 in the normal update mode) does not change at
//   all: no time passes, no transition starts, set triggers wait.
// - Disabling the Animator or its object and enabling it again starts over from the entry state
//   with default parameters (unless keepStateOnDisable): a weapon model shown again starts with
//   its take-out animation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Scene.h"

// ---------------------------------------------------------------------------------------------
// Clips.

// Keys of one animated child. Rotations are stored as quaternions (Euler keys are converted at
// load) and interpolated by the shorter arc, so consecutive keys must be less than 180° apart.
struct AnimationCurve {
    std::string path;                    // child of the animator's object, "Arm/Hand"; "" = the object itself
    std::vector<float> positionTimes;    // key times [s, increasing]
    std::vector<Vector3> positions;      // local positions
    std::vector<float> rotationTimes;
    std::vector<Quaternion> rotations;   // local rotations
    std::vector<float> scaleTimes;
    std::vector<Vector3> scales;         // local scales
};

class AnimationClip {
public:
    std::string assetPath;               // "anim/clips/pistol_shot.json", or "<controller>#<state>" inline
    float length = 1;                    // seconds of one play at speed 1 [> 0]
    std::vector<AnimationCurve> curves;

    // Reads a clip file under content/ (cached per content folder). On failure returns nullptr
    // and `error` names the file and the field.
    static std::shared_ptr<const AnimationClip> LoadAsset(const std::string& path, std::string& error);
    // Reads a clip from JSON text (the format of a clip file); `file` names it in errors.
    static std::shared_ptr<const AnimationClip> Parse(const std::string& jsonText, const std::string& file,
                                                      std::string& error);
};

// ---------------------------------------------------------------------------------------------
// Controllers.

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
GS_ENUM_NAMES(AnimatorControllerParameterType, Float, Int, Bool, Trigger)

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;            // also the starting value of a trigger (normally false)
};

// If / IfNot test a bool or trigger (triggers only If); Greater / Less a float or int;
// Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
GS_ENUM_NAMES(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0;                   // index into the controller's parameters
    float threshold = 0;                 // compared with a float or int parameter
};

struct AnimatorStateTransition {
    int destination = 0;                 // index into the controller's states
    std::vector<AnimatorCondition> conditions;   // all must hold
    bool hasExitTime = false;
    // Normalised time of the source state from which the transition may start. Below 1 on a
    // looping state it is a point in every cycle (tried once per cycle, as the time passes it);
    // otherwise the transition may start any time once the state's time has reached it.
    float exitTime = 0;
    float duration = 0;                  // cross-fade length [s, >= 0]; 0 switches at once
    float offset = 0;                    // normalised time at which the destination starts [>= 0]
    bool canTransitionToSelf = true;     // any-state only: may restart the state it is in or fading to
};

struct AnimatorState {
    std::string name;                    // "Idle"
    std::string fullName;                // "BaseLayer.Idle"
    int shortNameHash = 0;               // Animator::StringToHash(name)
    int fullPathHash = 0;                // Animator::StringToHash(fullName)
    std::shared_ptr<const AnimationClip> clip;   // may be empty: the state then holds the rest pose
    float speed = 1;                     // multiplies the animator's speed [any; negative plays backwards]
    bool loop = false;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<int> curveBindings;      // per clip curve: index into the controller's bindings

    float length() const { return clip ? clip->length : 1.0f; }   // seconds of one play at speed 1
};

// One animated child of a controller's clips: which of its channels any clip writes.
struct AnimatorBinding {
    enum : uint8_t { Position = 1, Rotation = 2, Scale = 4 };
    std::string path;
    uint8_t channels = 0;
};

class AnimatorController {
public:
    std::string assetPath;               // "anim/pistol_hands.json"
    std::string layerName = "BaseLayer";
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int entryState = 0;                  // the state an animator starts in
    std::vector<AnimatorBinding> bindings;   // every child any clip animates, in first-use order

    int FindState(std::string_view name) const;       // full or short name; -1 when none
    int FindParameter(std::string_view name) const;   // -1 when none

    // Reads a controller file under content/ (cached per content folder), with the clip files it
    // names. On failure returns nullptr and `error` names the file and the field.
    static std::shared_ptr<const AnimatorController> LoadAsset(const std::string& path, std::string& error);
    // Reads a controller from JSON text; `file` names it in errors and prefixes inline clips.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& jsonText, const std::string& file,
                                                           std::string& error);
};

// ---------------------------------------------------------------------------------------------
// The Animator.

enum class AnimatorUpdateMode {
    Normal,          // scaled time: stands still while the game is paused
    UnscaledTime,    // real time: menus and pause screens
};
GS_ENUM_NAMES(AnimatorUpdateMode, Normal, UnscaledTime)

// A snapshot of one state as the animator plays it. An empty snapshot (no state) has zero hashes
// and matches no name.
struct AnimatorStateInfo {
    int fullPathHash = 0;                // hash of "BaseLayer.Idle"
    int shortNameHash = 0;               // hash of "Idle"
    float normalizedTime = 0;            // plays so far: 1.0 = one play; grows past 1 (see above)
    float length = 0;                    // seconds of one play at speed 1
    float speed = 0;                     // the state's speed
    float speedMultiplier = 0;           // the animator's speed
    bool loop = false;

    // True for the full name ("BaseLayer.Idle") and for the short name ("Idle").
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
public:
    Asset<AnimatorController> controller;
    float speed = 1;                             // multiplies every state's speed [any; 0 freezes time]
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;             // keep state and parameters across disable/enable

    // Parameters. An unknown name or a parameter of another type is warned about once per
    // animator and otherwise ignored; the empty name means "no parameter" and is ignored silently.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;   // also reads whether a trigger is set
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Jumps to a state (full or short name) at a normalised time, ending any cross-fade.
    // layer -1 or 0: there is one layer.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a running cross-fade leads to; empty when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Restores the rest pose of every bound child and binds the clip paths again, taking the
    // children's current local values as the new rest pose. Call after changing the hierarchy
    // under the animator; children destroyed or missing are looked up again by themselves.
    void Rebind();

    // Advances by `deltaTime` seconds of this animator's clock and writes the pose. The "anim"
    // service calls it once per frame; call it directly only for an animator the service does
    // not run (a disabled one, or in a tool).
    void Advance(float deltaTime);

    // The stable hash used for state names ("BaseLayer.Idle" and "Idle"); never 0.
    static int StringToHash(std::string_view name);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    GS_FIELDS(Animator, controller, speed, updateMode, keepStateOnDisable)

private:
    friend class AnimationService;
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Pose {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
    };
    struct Bound {
        Ref<Transform> target;
        Pose rest;                               // the child's own values, written where no clip says otherwise
        bool missingWarned = false;
    };

    bool EnsureReady() const;                    // builds the runtime for the current controller
    void ResetState() const;                     // entry state, default parameters
    void Step(double deltaTime);
    bool ExitTimeReached(const AnimatorStateTransition& t, double before, double now) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool TryTransitions(const std::vector<AnimatorStateTransition>& list, bool anyState, double before);
    void StartTransition(const AnimatorStateTransition& t);
    AnimatorStateInfo InfoOf(int state, double normalizedTime) const;
    void BindMissing();
    void RestoreRestPose();
    void SamplePose(int state, double normalizedTime, std::vector<Pose>& out) const;
    void ApplyPose();
    // The value of a parameter of one of the `types` (bit 1 << type); nullptr, warned once, if none.
    ParameterValue* Parameter(std::string_view name, unsigned types, const char* use) const;
    bool FirstWarning(std::string_view key) const;   // true once per key and animator

    // Runtime state, built lazily for the controller in use (mutable: queries may build it).
    mutable Asset<AnimatorController> ready_;
    mutable std::vector<ParameterValue> params_;
    mutable int current_ = -1;
    mutable double currentTime_ = 0;             // normalised
    mutable int next_ = -1;                      // fading to this state; -1 when no fade runs
    mutable double nextTime_ = 0;                // normalised
    mutable double fadeDuration_ = 0;            // [s]
    mutable double fadeElapsed_ = 0;             // [s]
    mutable bool poseDirty_ = true;              // write the pose even in a frame without time
    mutable std::vector<std::string> warned_;
    std::vector<Bound> bound_;
    std::vector<Pose> poseA_, poseB_;            // scratch, sized with the bindings
    const AnimatorController* boundFor_ = nullptr;
    bool everEnabled_ = false;
    bool registered_ = false;
};
