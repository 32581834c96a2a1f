/*
 * Plays out a death from the moment the component first runs: Start gives the body and its parts
 * private material copies, shows the effect and raises the kill event, then Update drives
 * "_Cutoff" on those copies each frame.
 */
#include "game/enemies/Enemy.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

void Enemy::Start() {
    PrepareDissolve();
    if (particle) particle->SetActive(true);
    OnKillEnemy.Invoke(&gameObject());
}

void Enemy::Update() {
    // At speed 0.5 the sine climbs from 0 to about 0.997 after 3 seconds and would turn back after
    // about 3.14.
    float cutoff = std::sin(t * speed);
    for (auto& m : dissolving_) m->SetFloat("_Cutoff", cutoff);
    t += Time::deltaTime;
}

void Enemy::PrepareDissolve() {
    MeshRenderer* body = meshRenderer.Get();
    if (!body) {
        Debug::LogWarning("Enemy on \"" + gameObject().Path() + "\": meshRenderer is not set; the body does not dissolve");
        return;
    }
    struct Copy {
        std::shared_ptr<Material> original, instance;
    };
    std::vector<Copy> copies;
    // Saved before MaterialInstance replaces it, since the parts below are matched by the original
    // material.
    std::shared_ptr<Material> bodyOriginal = body->material;
    body->MaterialInstance();
    copies.push_back({bodyOriginal, body->material});
    dissolving_.push_back(body->material);
    for (MeshRenderer* part : GetComponentsInChildren<MeshRenderer>(true)) {
        if (part == body || !part->material) continue;
        // Five parts on the body's material and two on another one end up with two copies, so
        // Update sets two values, not seven.
        auto same = std::find_if(copies.begin(), copies.end(), [&](const Copy& c) { return c.original == part->material; });
        if (same != copies.end()) {
            part->SetSharedMaterial(same->instance);
            continue;
        }
        std::shared_ptr<Material> original = part->material;
        part->MaterialInstance();
        copies.push_back({original, part->material});
        dissolving_.push_back(part->material);
    }
}
