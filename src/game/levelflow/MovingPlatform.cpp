/*
 * Moves an object from corner to corner at a fixed speed, turning it gradually towards its
 * heading, and applies the same shift and turn to the bodies riding on it. Start copies the corner
 * positions, each fixed step advances along them, and the trigger callbacks keep the rider list
 * that the step reads.
 */
#include "game/levelflow/MovingPlatform.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

void MovingPlatform::Start() {
    path_.clear();
    for (const Ref<Transform>& p : points)
        if (p) path_.push_back(p->position());
    if (path_.empty())
        Debug::LogWarning("MovingPlatform on \"" + gameObject().Path() + "\": field \"points\" names no point; it stays where it is");
    // With an empty path the upper bound becomes 0 rather than -1, which std::clamp needs to keep
    // its bounds in order.
    next = std::clamp(next, 0, std::max(0, static_cast<int>(path_.size()) - 1));
}

void MovingPlatform::FixedUpdate() {
    if (path_.empty() || speed <= 0) return;
    Transform& t = transform();
    Vector3 at = t.position();
    Vector3 to = path_[static_cast<size_t>(next)];
    Vector3 d = to - at;
    float left = glm::length(d);
    float step = speed * Time::deltaTime;
    // The last step is cut to land exactly on the corner: with speed 2 and a 0.02 s step, 0.03
    // left moves 0.03, not 0.04. It also avoids dividing by a zero distance.
    Vector3 moved = left <= step ? d : d / left * step;
    if (left <= step) {
        if (next + 1 < static_cast<int>(path_.size())) ++next;
        else if (loop) next = 0;
        else speed = 0;
    }
    // Face the way it drives, turning at most turnSpeed a second.
    Quaternion rot = t.rotation();
    // A nearly vertical leg gives no usable heading, so the rotation is kept.
    if (glm::length(Vector3(d.x, 0, d.z)) > 0.01f) {
        float want = std::atan2(d.x, d.z) * Math::Rad2Deg;
        float have = Math::EulerAngles(rot).y;
        // Takes the shorter way round: want 170 and have -170 differ by 340, which becomes -20.
        float diff = std::remainder(want - have, 360.0f);
        float turn = std::clamp(diff, -turnSpeed * Time::deltaTime, turnSpeed * Time::deltaTime);
        rot = Math::Euler(0, have + turn, 0);
    }
    // The turn made in this step; it must be taken before SetRotation overwrites the old rotation.
    Quaternion spin = rot * glm::inverse(t.rotation());
    if (auto* rb = GetComponent<Rigidbody>()) {
        rb->MovePosition(at + moved);
        rb->MoveRotation(rot);
    }
    t.SetPosition(at + moved);
    t.SetRotation(rot);
    // The riders go with it, turned about its centre.
    for (const Ref<Transform>& r : riders_) {
        Transform* rider = r.Get();
        if (!rider) continue;
        // Measured from the platform's old position, so the offset can be turned and added to the
        // new one.
        Vector3 off = rider->position() - at;
        rider->SetPosition(at + moved + spin * off);
        rider->SetRotation(spin * rider->rotation());
    }
}

void MovingPlatform::OnTriggerEnter(Collider& other) {
    if (!other.attachedRigidbody() || other.attachedRigidbody()->isKinematic) return;
    Ref<Transform> t = &other.attachedRigidbody()->transform();
    // Listed once even if several of its colliders enter; a duplicate would be moved twice per
    // step.
    if (std::find(riders_.begin(), riders_.end(), t) == riders_.end()) riders_.push_back(t);
}

void MovingPlatform::OnTriggerExit(Collider& other) {
    if (!other.attachedRigidbody()) return;
    Ref<Transform> t = &other.attachedRigidbody()->transform();
    riders_.erase(std::remove(riders_.begin(), riders_.end(), t), riders_.end());
}
