#pragma once
// Trigger and collision contacts between collider pairs: which pairs touch after each step,
// compared with the step before, turned into Enter/Stay/Exit calls. Pairs are ordered by the two
// colliders' handles, so delivery order depends only on what touches, never on Bullet's internals.
#include <cstdint>
#include <vector>

#include "platform/Physics.h"

class PhysicsWorld;
class btCollisionDispatcher;

class ContactTracker {
public:
    struct PairKey {
        Handle a, b;          // a < b
        bool trigger = false;
        bool operator==(const PairKey&) const = default;
    };
    static bool Less(Handle x, Handle y) {
        return x.slot != y.slot ? x.slot < y.slot : x.generation < y.generation;
    }
    static bool KeyLess(const PairKey& x, const PairKey& y);

    // After a step: reads Bullet's contact manifolds, then calls every hook.
    void Update(PhysicsWorld& world, btCollisionDispatcher& dispatcher);
    // A collider leaves the world: its touching pairs end now, with their Exit calls.
    void EndPairsOf(PhysicsWorld& world, Collider& leaving);
    void Clear() { live_.clear(); }
    size_t livePairCount() const { return live_.size(); }

private:
    struct Point {
        PairKey key;
        Vector3 onA, onB;      // points on each surface
        Vector3 normal;        // from B towards A
        float distance;
        float impulse;         // along the normal, into A
    };
    enum class Kind : uint8_t { Enter, Stay, Exit };
    struct Event {
        PairKey key;
        Kind kind;
        uint32_t firstPoint, pointCount;   // into points_
    };
    void Deliver(PhysicsWorld& world, const Event& e);
    void Send(PhysicsWorld& world, Collider& self, Collider& other, Kind kind, bool trigger, const Event* e, bool selfIsA);
    void FillCollision(PhysicsWorld& world, Collider& self, Collider& other, const Event* e, bool selfIsA);
    bool IsLive(const PairKey& k) const;

    std::vector<PairKey> live_;     // sorted: pairs touching after the last step
    std::vector<PairKey> next_;
    std::vector<Point> points_;     // this step's contact points, sorted by pair
    std::vector<Event> events_;
    std::vector<PairKey> ending_;
    size_t delivering_ = SIZE_MAX;  // index into events_ while Update calls hooks
    Collision collision_;           // reused for every collision call
};
