#pragma once
// Virtual cameras: placements a real camera can take. Each has a priority, an optional target
// to follow (its position is the target's plus an offset) and one to look at. A CameraBrain on a
// real camera renders from the live virtual camera of highest priority and blends to a new one
// when that changes (ease in-out over 2 s unless the camera being blended to says otherwise).
// A virtual camera is live while its object is shown and the component is enabled.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

enum class CameraBlendStyle { Cut, EaseInOut, Linear };
GS_ENUM_NAMES(CameraBlendStyle, Cut, EaseInOut, Linear)

// How the follow offset is turned: fixed in the world, or with the target's heading.
enum class FollowBinding { WorldSpace, TargetYaw, TargetLocal };
GS_ENUM_NAMES(FollowBinding, WorldSpace, TargetYaw, TargetLocal)

struct CameraPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;   // [deg]
};

class VirtualCamera : public Behaviour {
public:
    int Priority = 10;                     // the highest live one wins; ties go to the latest shown
    Ref<Transform> Follow;                 // none: the camera stays where its object is
    Ref<Transform> LookAt;                 // none: it keeps its object's rotation
    Vector3 followOffset{0, 2, -5};        // from the follow target [m]
    FollowBinding bindingMode = FollowBinding::TargetYaw;
    Vector3 lookAtOffset{0, 0, 0};         // added to the look-at target's position [m]
    float damping = 0;                     // time to close most of the gap to the target [s, >= 0]; 0 is rigid
    float fieldOfView = 60;                // lens, vertical [deg, 1 .. 179]
    float blendInTime = -1;                // blend length when the brain moves to this camera [s]; < 0: the brain's default
    CameraBlendStyle blendInStyle = CameraBlendStyle::EaseInOut;   // used with blendInTime >= 0

    // Where the camera is now (its object is moved there too).
    const CameraPose& State() const { return state_; }
    // Moves toward the targets by dt seconds of damping; `snap` jumps straight there.
    void UpdateState(float dt, bool snap = false);
    bool IsLive() const { return isActiveAndEnabled(); }
    uint64_t activationStamp() const { return stamp_; }

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<VirtualCamera*>& All();

    GS_FIELDS(VirtualCamera, Priority, Follow, LookAt, followOffset, bindingMode, lookAtOffset, damping, fieldOfView,
              blendInTime, blendInStyle)

private:
    CameraPose state_;
    bool hasState_ = false;
    uint64_t stamp_ = 0;
};

// On a real camera: renders through the live virtual camera of highest priority.
class CameraBrain : public Behaviour {
public:
    float defaultBlendTime = 2;                                     // [s, >= 0]
    CameraBlendStyle defaultBlendStyle = CameraBlendStyle::EaseInOut;

    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    float blendProgress() const;            // 0..1 of the blend under way; 1 when none
    const CameraPose& output() const { return output_; }
    // Chooses, blends and places the camera; the vcam service calls it after every LateUpdate.
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<CameraBrain*>& All();

    GS_FIELDS(CameraBrain, defaultBlendTime, defaultBlendStyle)

private:
    Ref<VirtualCamera> active_;
    CameraPose from_, output_;
    bool blending_ = false, hasOutput_ = false;
    float blendTime_ = 0, blendElapsed_ = 0;
    CameraBlendStyle blendStyle_ = CameraBlendStyle::EaseInOut;
};
