/*
 * Moves the brain's own object to the view of the live virtual camera that ranks first, blending
 * when that choice changes. ManualUpdate runs the whole sequence: pick a camera, have it refresh
 * its state, start or advance a blend, then write position, rotation and field of view. The last
 * output is kept between calls, because the next blend starts from it.
 */
#include <algorithm>

#include "engine/render/RegistryList.h"
#include "platform/Render.h"
#include "platform/VirtualCamera.h"

namespace {
RegistryList<CameraBrain>& Brains() {
    static RegistryList<CameraBrain> list;
    return list;
}

VirtualCamera* Best() {
    VirtualCamera* best = nullptr;
    for (auto* v : VirtualCamera::All()) {
        if (!v->IsLive()) continue;
        // Equal priorities go to the later activation stamp, so the order of the list does not
        // decide.
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

float Ease(CameraBlendStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Slow at both ends: t = 0.25 gives 0.0625 * 2.5, about 0.16, while 0.5 stays 0.5.
    if (style == CameraBlendStyle::EaseInOut) return t * t * (3 - 2 * t);
    return t;
}
} // namespace

const std::vector<CameraBrain*>& CameraBrain::All() { return Brains().items(); }
void CameraBrain::OnEnable() { Brains().Add(this); }
void CameraBrain::OnDisable() { Brains().Remove(this); }

float CameraBrain::blendProgress() const {
    return blending_ && blendTime_ > 0 ? std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f) : 1.0f;
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* best = Best();
    if (!best) return;   // nothing live: the camera stays where it was left
    bool switched = best != active_.Get();
    // A newly chosen camera snaps to its wanted position, since damping would start from the state
    // it had when last updated.
    best->UpdateState(dt, switched);
    if (switched) {
        // A negative blendInTime selects the brain's default time and style together; 0 is a real
        // value and cuts.
        float time = best->blendInTime >= 0 ? best->blendInTime : defaultBlendTime;
        CameraBlendStyle style = best->blendInTime >= 0 ? best->blendInStyle : defaultBlendStyle;
        // The first camera is taken as it is; later ones blend from wherever the view is now.
        if (hasOutput_ && time > 0 && style != CameraBlendStyle::Cut) {
            // Copying the output, not the old camera's state, lets a switch in mid-blend continue
            // without a jump.
            from_ = output_;
            blending_ = true;
            blendTime_ = time;
            blendElapsed_ = 0;
            blendStyle_ = style;
        } else {
            blending_ = false;
        }
        active_ = best;
    } else if (blending_) {
        blendElapsed_ += std::max(0.0f, dt);
    }
    const CameraPose& to = best->State();
    if (blending_ && blendElapsed_ >= blendTime_ - 1e-4f) blending_ = false;   // summed frame times fall a hair short
    if (blending_) {
        float t = Ease(blendStyle_, blendElapsed_ / blendTime_);
        output_.position = from_.position + (to.position - from_.position) * t;
        output_.rotation = glm::slerp(from_.rotation, to.rotation, t);
        output_.fieldOfView = from_.fieldOfView + (to.fieldOfView - from_.fieldOfView) * t;
    } else {
        output_ = to;
    }
    hasOutput_ = true;
    transform().SetPositionAndRotation(output_.position, output_.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = output_.fieldOfView;
}
