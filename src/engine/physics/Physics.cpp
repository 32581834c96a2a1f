// The static query functions: argument checks, then the running world.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

Vector3 Physics::gravity{0, -9.81f, 0};
bool Physics::queriesHitTriggers = true;
bool Physics::autoSyncTransforms = false;

namespace {
// Rays and sweeps end this far out at most: Bullet works in floats.
constexpr float kMaxQueryDistance = 10000;

// Gives queries their world, after letting it sync transforms if it is set to. Callers must handle
// null; the warning is logged only once, so a query made every frame does not flood the log.
PhysicsWorld* World() {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (!w) {
        static bool warned = false;
        if (!warned) Debug::LogWarning("physics query without the physics service: nothing is ever hit");
        warned = true;
        return nullptr;
    }
    w->SyncIfAuto();
    return w;
}

// An explicit choice in the call overrides the global queriesHitTriggers; only UseGlobal reads it.
PhysicsWorld::QueryFilter Filter(int layerMask, QueryTriggerInteraction q) {
    bool triggers = q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggerInteraction::Collide;
    return {layerMask, triggers};
}

// The end of a cast; false when there is nothing to cast.
bool CastEnd(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& end) {
    float len = glm::length(direction);
    // Written as negated comparisons so that a NaN length or distance is refused too, since every
    // ordered comparison with NaN is false.
    if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    // The direction need not be unit length: (0, 0, 2) with a distance of 5 ends 5 units along z,
    // not 10. An infinite distance becomes kMaxQueryDistance.
    end = origin + direction / len * std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// Every hit of a cast, nearest first: `cast(world, end, buffer)` writes up to buffer.size() of them
// and returns how many there are; a full buffer may have cut some off, so it grows and casts again.
template <class Cast>
std::vector<RaycastHit> QueryCastAll(const Vector3& origin, const Vector3& direction, float maxDistance, Cast cast) {
    std::vector<RaycastHit> out(64);
    for (;;) {
        Vector3 end;
        PhysicsWorld* w = World();
        if (!w || !CastEnd(origin, direction, maxDistance, end)) return {};
        int n = cast(*w, end, std::span<RaycastHit>(out));
        // Only a count below the buffer size proves that nothing was cut off. Exactly 64 hits
        // therefore cast again with 256 slots, and the next size is 1024.
        if (n < static_cast<int>(out.size())) {
            out.resize(static_cast<size_t>(n));
            return out;
        }
        out.resize(out.size() * 4);
    }
}
} // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    // The hit is thrown away; only the yes or no is kept.
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    Vector3 end;
    PhysicsWorld* w = World();
    if (!w || !CastEnd(origin, direction, maxDistance, end)) return false;
    // The caller's hit serves as a buffer of one slot.
    return w->RayHits(origin, end, Filter(layerMask, q), std::span<RaycastHit>(&hit, 1), false) > 0;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
    // Raycast normalises the difference, so its length is passed separately as the distance. Equal
    // ends give a zero direction and return false, and a line longer than kMaxQueryDistance is cut
    // there.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
    return QueryCastAll(origin, direction, maxDistance, [&](PhysicsWorld& w, const Vector3& end, std::span<RaycastHit> out) {
        return w.RayHits(origin, end, Filter(layerMask, q), out, true);
    });
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 end;
    PhysicsWorld* w = World();
    if (!w || !CastEnd(origin, direction, maxDistance, end)) return 0;
    // Unlike RaycastAll, this casts once into the caller's buffer and never grows it, so the
    // result cannot show whether hits were left out.
    return w->RayHits(origin, end, Filter(layerMask, q), results, true);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
    Vector3 end;
    PhysicsWorld* w = World();
    if (!w || !CastEnd(origin, direction, maxDistance, end)) return false;
    return w->SphereHits(origin, end, radius, Filter(layerMask, q), std::span<RaycastHit>(&hit, 1), false) > 0;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return QueryCastAll(origin, direction, maxDistance, [&](PhysicsWorld& w, const Vector3& end, std::span<RaycastHit> out) {
        return w.SphereHits(origin, end, radius, Filter(layerMask, q), out, true);
    });
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 end;
    PhysicsWorld* w = World();
    if (!w || !CastEnd(origin, direction, maxDistance, end)) return 0;
    return w->SphereHits(origin, end, radius, Filter(layerMask, q), results, true);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> out(32);
    PhysicsWorld* w = World();
    if (!w) return {};
    int n = w->Overlaps(position, radius, Filter(layerMask, q), out, false);
    // Overlaps can return a count larger than the buffer, so one retry at that size is enough: 50
    // colliders against 32 slots resize to 50 and ask again. The casts above have to grow by
    // guesswork instead.
    if (n > static_cast<int>(out.size())) {
        out.resize(static_cast<size_t>(n));
        n = w->Overlaps(position, radius, Filter(layerMask, q), out, false);
    }
    // Trims the unused null slots. The minimum keeps the resize from growing the list, which would
    // add null entries.
    out.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(out.size()))));
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    if (!w) return 0;
    // The count is capped to the slots given, so a caller can loop up to it without running past
    // the end of `results`.
    return std::min<int>(w->Overlaps(position, radius, Filter(layerMask, q), results, false), static_cast<int>(results.size()));
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    if (!w) return false;
    // No buffer is needed, because only whether the count is above zero matters.
    return w->Overlaps(position, radius, Filter(layerMask, q), {}, true) > 0;
}

int Physics::ParticleContacts(std::span<const ParticleMove> moves, float radius, int layerMask,
                              std::span<ParticleContact> contacts) {
    PhysicsWorld* w = World();
    if (!w) return 0;
    PhysicsWorld::QueryFilter f{layerMask, false};   // particles bounce off solids, not triggers
    size_t n = 0;
    // Stops as soon as `contacts` is full, so later moves go untested. Each move adds one contact
    // at most.
    for (size_t i = 0; i < moves.size() && n < contacts.size(); ++i) {
        const ParticleMove& m = moves[i];
        RaycastHit hit;
        // With a radius the particle is swept as a sphere; without one it is a ray, tried only if
        // the particle moved more than 1e-6, since a shorter move gives no usable direction.
        int got = radius > 0 ? w->SphereHits(m.from, m.to, radius, f, std::span<RaycastHit>(&hit, 1), false)
                             : (glm::length(m.to - m.from) > 1e-6f ? w->RayHits(m.from, m.to, f, std::span<RaycastHit>(&hit, 1), false) : 0);
        if (got == 0) continue;
        ParticleContact& c = contacts[n++];
        // Contacts are packed while moves are not, so this index is the way back: contacts[0] may
        // belong to moves[7].
        c.particle = static_cast<int>(i);
        Vector3 dir = glm::normalize(m.to - m.from);
        // Measured along the particle's path from its start, not copied from a point in the hit.
        c.point = m.from + dir * hit.distance;
        c.normal = hit.normal;
        c.collider = hit.collider;
    }
    return static_cast<int>(n);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Takes the instance directly, so without a world the change is dropped with no warning.
    // SetIgnore checks the layer range.
    if (auto* w = PhysicsWorld::Instance()) w->layers().SetIgnore(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    auto* w = PhysicsWorld::Instance();
    // Without a world the answer is false, meaning the pair is not ignored.
    return w && !w->layers().Collide(layer1, layer2);
}

void Physics::SyncTransforms() {
    if (auto* w = PhysicsWorld::Instance()) w->SyncTransforms();
}
