/*
 * Computes a virtual camera's pose from its follow and look-at targets and keeps the list of
 * enabled cameras. UpdateState finds the wanted position, damps the move toward it, aims from the
 * damped position, then stores the pose and writes it to the camera's own transform.
 */
#include "platform/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RegistryList.h"

namespace {
RegistryList<VirtualCamera>& Cameras() {
    static RegistryList<VirtualCamera> list;
    return list;
}
uint64_t nextStamp = 1;
} // namespace

const std::vector<VirtualCamera*>& VirtualCamera::All() { return Cameras().items(); }

void VirtualCamera::OnEnable() {
    stamp_ = nextStamp++;   // the latest shown wins a tie of priorities
    Cameras().Add(this);
}

void VirtualCamera::OnDisable() { Cameras().Remove(this); }

void VirtualCamera::UpdateState(float dt, bool snap) {
    Transform& self = transform();
    Vector3 wanted = self.position();
    if (Transform* f = Follow.Get()) {
        Vector3 offset = followOffset;
        if (bindingMode == FollowBinding::TargetYaw) {
            Vector3 fwd = f->forward();
            // Only the heading is used, so the target's pitch and roll do not swing the camera. A
            // target facing +x gives yaw 90 and turns offset (0, 0, -5) into (-5, 0, 0), still
            // behind it.
            float yaw = std::atan2(fwd.x, fwd.z) * Math::Rad2Deg;
            offset = Math::AngleAxis(yaw, Vector3(0, 1, 0)) * offset;
        } else if (bindingMode == FollowBinding::TargetLocal) {
            offset = f->rotation() * offset;
        }
        wanted = f->position() + offset;
    }
    Vector3 position = wanted;
    if (!snap && hasState_ && damping > 0 && dt > 0) {
        // Frame-rate independent: the same path at 30 and 90 frames a second.
        float k = 1 - std::exp(-dt * 4.6f / damping);   // 99 % of the gap closed after `damping` seconds
        // With damping 1 and dt 0.1, k is about 0.37: a gap of 10 shrinks to about 6.3.
        position = state_.position + (wanted - state_.position) * k;
    }
    Quaternion rotation = self.rotation();
    if (Transform* l = LookAt.Get()) {
        Vector3 d = l->position() + lookAtOffset - position;
        // A look-at point on top of the camera has no direction to normalize, so the present
        // rotation stays.
        if (glm::length(d) > 1e-4f) rotation = Math::LookRotation(glm::normalize(d));
    }
    state_ = {position, rotation, std::clamp(fieldOfView, 1.0f, 179.0f)};
    hasState_ = true;
    self.SetPositionAndRotation(position, rotation);
}
