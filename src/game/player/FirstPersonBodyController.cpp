/*
 * Drives the player's body from the control axes: looking happens once per frame, moving once per
 * physics step. Update turns the body by yaw and the camera by pitch, and notes a jump request in
 * m_Jump. FixedUpdate probes the ground first, then pushes, jumps, brakes or rests the body by
 * what the probe found, and uses up the request. The look also reads m_IsGrounded, to decide
 * whether the velocity turns with the body.
 */
#include "game/player/FirstPersonBodyController.h"

#include <cmath>
#include <limits>

#include "game/levelflow/CamerasController.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehaviorListener.h"
#include "game/player/PlayerManager.h"
#include "platform/Input.h"
#include "platform/Time.h"

namespace {
constexpr float kEpsilon = std::numeric_limits<float>::min();   // the smallest positive float

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float n2 = glm::dot(normal, normal);
    return n2 > 0 ? v - normal * (glm::dot(v, normal) / n2) : v;
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    float d = glm::length(a) * glm::length(b);
    if (d <= 0) return 0;
    return std::acos(Math::Clamp(glm::dot(a, b) / d, -1, 1)) * Math::Rad2Deg;
}

} // namespace

void FirstPersonBodyController::Start() {
    m_RigidBody = GetComponent<Rigidbody>();
    if (!m_Capsule) m_Capsule = GetComponent<CapsuleCollider>();
    m_CharacterTargetRot = transform().localRotation();
    m_CharacterLookedRot = m_CharacterTargetRot;
    if (cam) m_CameraTargetRot = cam->transform().localRotation();
    playerHealth = GetComponent<Health>();
    PlayerPosition = GetComponent<PlayerBehaviorListener>();
    if (!m_RigidBody || !m_Capsule)
        Debug::LogError("FirstPersonBodyController on \"" + gameObject().Path() + "\" needs a Rigidbody and a CapsuleCollider");
}

bool FirstPersonBodyController::Alive() const { return !playerHealth || playerHealth->health > 0; }

void FirstPersonBodyController::Update() {
    if (!Alive()) return;
    if (Time::timeScale != 0 && !CamerasController::CutSceneOwnsCamera()) LookRotation();
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool sitting = PlayerPosition && PlayerPosition->PlayerPosition == PlayerBehavior::Sit;
    // Held until the next FixedUpdate, since a frame can pass without a physics step and the press
    // would be lost.
    if (pm && pm->Jump && !m_Jump && !sitting) m_Jump = true;
}

void FirstPersonBodyController::LookRotation() {
    // Read before the look turns the body, so the velocity below follows only the look's own yaw,
    // not a turn made from outside.
    float oldYaw = transform().eulerAngles().y;
    // Something else turned the body since the look last did (the level's start point, a ride
    // turning a corner): the look goes on from that turn instead of undoing it.
    const Quaternion now = transform().localRotation();
    // The absolute value is needed because q and -q are the same rotation. Example: the look left
    // the body at yaw 30 with its target at 40; turned from outside to 120, the target becomes
    // 130.
    if (std::abs(glm::dot(now, m_CharacterLookedRot)) < 1 - 1e-6f)
        m_CharacterTargetRot = now * glm::inverse(m_CharacterLookedRot) * m_CharacterTargetRot;
    float yaw = TouchControls::GetAxis("Mouse X") * mouseLook.XSensitivity;
    float pitch = TouchControls::GetAxis("Mouse Y") * mouseLook.YSensitivity;
    m_CharacterTargetRot = m_CharacterTargetRot * Math::Euler(0, yaw, 0);
    m_CameraTargetRot = m_CameraTargetRot * Math::Euler(-pitch, 0, 0);
    if (mouseLook.clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    if (mouseLook.smooth) {
        float f = Math::Clamp01(mouseLook.smoothTime * Time::deltaTime);
        transform().SetLocalRotation(glm::slerp(transform().localRotation(), m_CharacterTargetRot, f));
        if (cam) cam->transform().SetLocalRotation(glm::slerp(cam->transform().localRotation(), m_CameraTargetRot, f));
    } else {
        transform().SetLocalRotation(m_CharacterTargetRot);
        if (cam) cam->transform().SetLocalRotation(m_CameraTargetRot);
    }
    m_CharacterLookedRot = transform().localRotation();
    // Movement follows the view.
    if ((m_IsGrounded || advancedSettings.airControl) && m_RigidBody) {
        Quaternion turn = Math::AngleAxis(transform().eulerAngles().y - oldYaw, Vector3(0, 1, 0));
        m_RigidBody->SetVelocity(turn * m_RigidBody->velocity());
    }
}

Quaternion FirstPersonBodyController::ClampRotationAroundXAxis(Quaternion q) const {
    // A pure pitch (x, 0, 0, w) scaled to w = 1 holds tan(angle / 2) in x.
    if (std::abs(q.w) < 1e-6f) return q;
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angleX = 2 * Math::Rad2Deg * std::atan(q.x);
    // With MaximumX 90, a pitch of 100 is cut to 90, x becomes tan(45 degrees) = 1, and
    // normalising gives x = w = 0.707.
    angleX = Math::Clamp(angleX, mouseLook.MinimumX, mouseLook.MaximumX);
    q.x = std::tan(0.5f * Math::Deg2Rad * angleX);
    return glm::normalize(q);
}

bool FirstPersonBodyController::CastDown(float distance, RaycastHit& hit) const {
    const CapsuleCollider& c = *m_Capsule;
    Vector3 centre = c.transform().TransformPoint(c.center);
    // A sphere slightly thinner than the capsule keeps a wall that the capsule touches from being
    // hit on the way down.
    float r = c.radius * (1 - advancedSettings.shellOffset);
    return Physics::SphereCast(centre, r, Vector3(0, -1, 0), hit, distance, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore);
}

void FirstPersonBodyController::GroundCheck() {
    m_PreviouslyGrounded = m_IsGrounded;
    RaycastHit hit;
    const CapsuleCollider& c = *m_Capsule;
    // The way from the capsule's centre to the centre of its lower sphere, plus a margin: height
    // 1.6 and radius 0.5 give 0.3 plus groundCheckDistance.
    if (CastDown(c.height / 2 - c.radius + advancedSettings.groundCheckDistance, hit)) {
        m_IsGrounded = true;
        m_GroundContactNormal = hit.normal;
    } else {
        m_IsGrounded = false;
        m_GroundContactNormal = Vector3(0, 1, 0);
    }
    // Only a landing ends the jump: just after take-off the probe may still reach the ground, and
    // m_Jumping must stay set.
    if (!m_PreviouslyGrounded && m_IsGrounded && m_Jumping) m_Jumping = false;
}

void FirstPersonBodyController::StickToGroundHelper() {
    RaycastHit hit;
    const CapsuleCollider& c = *m_Capsule;
    if (!CastDown(c.height / 2 - c.radius + advancedSettings.stickToGroundHelperDistance, hit)) return;
    // Surfaces of 85 degrees or steeper are left alone. On a 45-degree downhill slope the velocity
    // (3, 0, 0) becomes (1.5, -1.5, 0), so the body follows the ground instead of flying off.
    if (std::abs(AngleBetween(hit.normal, Vector3(0, 1, 0))) < 85)
        m_RigidBody->SetVelocity(ProjectOnPlane(m_RigidBody->velocity(), hit.normal));
}

void FirstPersonBodyController::FixedUpdate() {
    if (!Alive() || !m_RigidBody || !m_Capsule) return;
    Rigidbody& body = *m_RigidBody;
    GroundCheck();
    float x = TouchControls::GetAxis("Horizontal");
    float y = TouchControls::GetAxis("Vertical");
    MovementSettings& m = movementSettings;
    if (x != 0 || y != 0) {
        // Later rules overwrite earlier ones.
        if (x != 0) m.CurrentTargetSpeed = m.StrafeSpeed;
        if (y < 0) m.CurrentTargetSpeed = m.BackwardSpeed;
        if (y > 0) m.CurrentTargetSpeed = m.ForwardSpeed;
        PlayerManager* pm = PlayerManager::Instance.Get();
        // One of the three rules above has just set the speed afresh, so the multiplier does not
        // build up from step to step.
        if (pm && pm->Run) m.CurrentTargetSpeed *= m.RunMultiplier;
    }
    Vector3 v = body.velocity();
    speedCur = glm::dot(v, v);
    if ((std::abs(x) > kEpsilon || std::abs(y) > kEpsilon) && (advancedSettings.airControl || m_IsGrounded)) {
        Transform& view = cam ? cam->transform() : transform();
        Vector3 desired = ProjectOnPlane(view.forward() * y + view.right() * x, m_GroundContactNormal);
        float len = glm::length(desired);
        // Only the direction survives, so a half-tilted stick pushes as hard as a full one; the
        // length test avoids dividing by zero when the projection vanishes.
        desired = len > 0.00001f ? desired / len * m.CurrentTargetSpeed : Vector3(0, 0, 0);
        if (glm::dot(v, v) < m.CurrentTargetSpeed * m.CurrentTargetSpeed) {
            float slope = m.SlopeCurveModifier.Evaluate(AngleBetween(m_GroundContactNormal, Vector3(0, 1, 0)));
            body.AddForce(desired * slope, ForceMode::Impulse);
        }
    }
    if (m_IsGrounded) {
        body.drag = 5;
        if (m_Jump) {
            // Without drag the rise is not damped, and clearing the vertical speed below makes the
            // jump independent of how the body was rising or falling.
            body.drag = 0;
            Vector3 now = body.velocity();
            body.SetVelocity(Vector3(now.x, 0, now.z));
            body.AddForce(Vector3(0, m.JumpForce, 0), ForceMode::Impulse);
            m_Jumping = true;
        } else if (std::abs(x) < kEpsilon && std::abs(y) < kEpsilon && !m_Jumping && glm::length(body.velocity()) < 1) {
            // Keeps a nearly still body from creeping down a slope; the m_Jumping test spares one
            // that has just taken off.
            body.Sleep();
        }
    } else {
        body.drag = 0;
        if (m_PreviouslyGrounded && !m_Jumping) StickToGroundHelper();
    }
    // Cleared in the air too, so a request made there is not stored up for the landing.
    m_Jump = false;
}
