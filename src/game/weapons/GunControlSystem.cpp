/*
 * Keeps a ring of spread offsets around the muzzle axis and casts a chosen few of them when Shot
 * is set. Update refreshes the start position, rebuilds the ring and picks anew once timeBettwen
 * has passed, then fires if armed and the player lives. GunShot reads only seletedRay, so shots
 * between two rebuilds share the same offsets. Each shot also restarts the flash timer, and
 * FlashLight switches the light off after timeFlash.
 */
#include "game/weapons/GunControlSystem.h"

#include <cmath>

#include "game/enemies/EnemyDamage.h"
#include "platform/Time.h"

void GunControlSystem::Start() {
    playerHealth_ = GetComponentInParent<Health>();
    // This comes first because the ring copies startPosition into each ray's origin; the selection
    // comes last because it copies rays out of the ring.
    CalculationStartEndVector();
    CalculationVectorToWorldSpace();
    // The ring is built at once, so a shot in the gun's first moments already leaves the muzzle
    // (the preparation above alone leaves the rays nowhere near it until the first rebuild).
    CalculateDispersionBullet();
    SelectRangomRay();
}

bool GunControlSystem::PlayerAlive() const {
    // A gun that belongs to no player has no one to be dead.
    return !playerHealth_ || playerHealth_->health > 0;
}

void GunControlSystem::Update() {
    CalculationStartEndVector();
    timer += Time::deltaTime;
    if (timer >= timeBettwen) {
        CalculateDispersionBullet();
        SelectRangomRay();
    }
    if (debug) {
        debugLines.clear();
        DrawLineBullet();
        DrawSelectRay();
    }
    if (Shot && PlayerAlive()) {
        GunShot();
        timerLight = 0;
        if (ligth) ligth->SetEnabled(true);
    }
    timerLight += Time::deltaTime;
    FlashLight();
}

void GunControlSystem::CalculationStartEndVector() {
    startPosition = transform().position();
    Vector3 forward = transfObj ? transfObj->forward() : transform().forward();
    endPosition = startCenter = forward * range;
}

void GunControlSystem::CalculationVectorToWorldSpace() {
    for (auto& b : listBullet) {
        b.vBullet += startPosition;
        b.Center += endPosition;
    }
}

void GunControlSystem::CalculateDispersionBullet() {
    timer = 0;
    Quaternion q = transfObj ? transfObj->rotation() : transform().rotation();
    Vector3 e = Math::EulerAngles(q);
    angelx = e.x;
    angely = e.y;
    angelz = e.z;
    Quaternion turn = Math::Euler(angelx, angely, angelz);
    size_t n = listBullet.size();
    // An empty ring has nothing to build and would make the step below divide by zero.
    if (n == 0) return;
    // The rays are evenly spaced: 16 of them stand 22.5 degrees apart.
    float step = 2 * 3.14159265358979f / static_cast<float>(n);
    float theta = 0;
    for (auto& b : listBullet) {
        float r = random ? Random::Range(minRadius, radius) : radius;
        b.Center = startPosition;
        // The offset is laid out in the local xy plane, then turned to the muzzle's orientation;
        // the first ray with r = 1 is (1, 0, 0) before the turn.
        b.vBullet = turn * Vector3(r * std::cos(theta), r * std::sin(theta), 0);
        theta += step;
    }
}

// Picks are independent, so two selected rays can be the same. They are copies, so a rebuilt ring
// reaches the shots only after a new selection.
void GunControlSystem::SelectRangomRay() {
    int n = static_cast<int>(listBullet.size());
    if (n == 0) return;
    // The last ray of the ring is never drawn (an integer draw excludes its top).
    for (auto& ray : seletedRay) ray = listBullet[static_cast<size_t>(Random::Range(0, n - 1))];
}

void GunControlSystem::GunShot() {
    Vector3 forward = transfObj ? transfObj->forward() : transform().forward();
    for (const auto& ray : seletedRay) {
        // The axis is scaled by rangeshot, so the offset is the spread at that distance: an offset
        // of 1 at range 2 tilts the ray by about 26.6 degrees.
        Vector3 direction = SumTwoVectors(ray.vBullet, forward * rangeshot);
        RaycastHit hit;
        if (!Physics::Raycast(ray.Center, direction, hit, rangeshot, LayerMask.value)) continue;
        GameObject* target = hit.gameObject();
        if (!target) continue;
        Debug::Log("hit Now1");
        if (target->CompareTag("IgnoreNonPlayer")) Debug::Log("hit Now2");
        if (!target->CompareTag("HitedEnemy")) continue;
        if (ParticleHited) {
            if (GameObject* effect = Instantiate(*ParticleHited, hit.point, target->transform().rotation()))
                Destroy(effect, 0.5f);
        }
        if (auto* damage = target->GetComponent<EnemyDamage>()) damage->SetDamage(gunDamage);
    }
    // Disarmed once after all the rays, hit or miss, so one arming gives one volley.
    Shot = false;
}

void GunControlSystem::FlashLight() {
    if (timerLight >= timeFlash && ligth && ligth->enabled()) ligth->SetEnabled(false);
}

void GunControlSystem::DrawLineBullet() {
    Vector3 forward = transfObj ? transfObj->forward() : transform().forward();
    for (const auto& b : listBullet) debugLines.push_back({b.Center, b.vBullet + forward * range, Color(0, 1, 0, 1)});
}

void GunControlSystem::DrawSelectRay() {
    Vector3 forward = transfObj ? transfObj->forward() : transform().forward();
    for (const auto& b : seletedRay) debugLines.push_back({b.Center, b.vBullet + forward * range, Color(1, 0, 0, 1)});
}
