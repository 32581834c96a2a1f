#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
enum class Hook { Enter, Stay, Exit };

// Contact calls go to every component of an active object, enabled or not, so a disabled
// behaviour can switch itself back on from a contact.
void CallTrigger(GameObject& receiver, Collider& other, Hook hook) {
    if (!receiver.activeInHierarchy() || receiver.IsDestroyed()) return;
    auto& list = receiver.components();
    for (size_t i = 0; i < list.size(); ++i) {   // a hook may add components
        Component* c = list[i].get();
        if (c->IsDestroyed()) continue;
        switch (hook) {
            case Hook::Enter: c->OnTriggerEnter(other); break;
            case Hook::Stay: c->OnTriggerStay(other); break;
            case Hook::Exit: c->OnTriggerExit(other); break;
        }
    }
}

void CallCollision(GameObject& receiver, Collision& collision, bool enter) {
    if (!receiver.activeInHierarchy() || receiver.IsDestroyed()) return;
    auto& list = receiver.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->IsDestroyed()) continue;
        if (enter) c->OnCollisionEnter(collision);
        else c->OnCollisionExit(collision);
    }
}

// Who the receiver touched: the collider, its body and object, and the transform that moves it.
void SetCollisionOther(PhysicsWorld& world, Collider& other, Collision& c) {
    c.collider = &other;
    c.rigidbody = world.AttachedBody(other);
    c.gameObject = &other.gameObject();
    c.transform = c.rigidbody ? &c.rigidbody->transform() : &other.transform();
}
} // namespace

bool ContactTracker::KeyLess(const PairKey& x, const PairKey& y) {
    if (!(x.a == y.a)) return Less(x.a, y.a);
    if (!(x.b == y.b)) return Less(x.b, y.b);
    return x.trigger < y.trigger;
}

bool ContactTracker::IsLive(const PairKey& k) const {
    return std::binary_search(live_.begin(), live_.end(), k, KeyLess);
}

void ContactTracker::Update(PhysicsWorld& world, btCollisionDispatcher& dispatcher) {
    points_.clear();
    const float offset = world.contactOffset();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        const int n = pm->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = pm->getContactPoint(i);
            Collider* c0 = world.ColliderOf(o0, p.m_index0);
            Collider* c1 = world.ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->isTrigger || c1->isTrigger;
            // Triggers count only real overlap; solid contacts a little before touching, so a
            // body resting on the ground does not flicker in and out.
            if (p.getDistance() > (trigger ? 0.0f : offset)) continue;
            Point pt;
            Handle h0 = c0->GetHandle(), h1 = c1->GetHandle();
            bool swap = Less(h1, h0);
            pt.key = {swap ? h1 : h0, swap ? h0 : h1, trigger};
            Vector3 onBody0 = ToVec(p.getPositionWorldOnA()), onBody1 = ToVec(p.getPositionWorldOnB());
            Vector3 n1to0 = ToVec(p.m_normalWorldOnB);   // Bullet: from body 1 towards body 0
            pt.onA = swap ? onBody1 : onBody0;
            pt.onB = swap ? onBody0 : onBody1;
            pt.normal = swap ? -n1to0 : n1to0;
            pt.distance = p.getDistance();
            pt.impulse = p.getAppliedImpulse();
            points_.push_back(pt);
        }
    }
    std::stable_sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) { return KeyLess(x.key, y.key); });

    // Merge this step's pairs with the last step's, in key order.
    next_.clear();
    events_.clear();
    size_t li = 0, pi = 0;
    while (li < live_.size() || pi < points_.size()) {
        bool takeNew = pi < points_.size() && (li == live_.size() || !KeyLess(live_[li], points_[pi].key));
        if (!takeNew) {
            events_.push_back({live_[li], Kind::Exit, 0, 0});
            ++li;
            continue;
        }
        PairKey key = points_[pi].key;
        uint32_t first = static_cast<uint32_t>(pi);
        while (pi < points_.size() && points_[pi].key == key) ++pi;
        uint32_t count = static_cast<uint32_t>(pi) - first;
        bool wasLive = li < live_.size() && live_[li] == key;
        if (wasLive) ++li;
        next_.push_back(key);
        if (!wasLive) events_.push_back({key, Kind::Enter, first, count});
        else if (key.trigger) events_.push_back({key, Kind::Stay, first, count});
    }
    live_.swap(next_);

    for (delivering_ = 0; delivering_ < events_.size(); ++delivering_) Deliver(world, events_[delivering_]);
    delivering_ = SIZE_MAX;
}

void ContactTracker::Deliver(PhysicsWorld& world, const Event& e) {
    auto* a = dynamic_cast<Collider*>(Object::Resolve(e.key.a));
    auto* b = dynamic_cast<Collider*>(Object::Resolve(e.key.b));
    if (!a || !b) return;
    // A hook earlier in this step may have ended the pair (a collider switched off): its Exit has
    // been delivered then, so its Enter or Stay is stale now.
    if (e.kind != Kind::Exit && !IsLive(e.key)) return;
    Send(world, *a, *b, e.kind, e.key.trigger, &e, true);
    if (e.kind != Kind::Exit && !IsLive(e.key)) return;
    Send(world, *b, *a, e.kind, e.key.trigger, &e, false);
}

void ContactTracker::Send(PhysicsWorld& world, Collider& self, Collider& other, Kind kind, bool trigger,
                          const Event* e, bool selfIsA) {
    GameObject& own = self.gameObject();
    Rigidbody* body = world.AttachedBody(self);
    GameObject* bodyObject = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    Ref<Collider> otherRef(other);
    if (trigger) {
        Hook hook = kind == Kind::Enter ? Hook::Enter : kind == Kind::Stay ? Hook::Stay : Hook::Exit;
        CallTrigger(own, other, hook);
        if (bodyObject && otherRef) CallTrigger(*bodyObject, other, hook);
        return;
    }
    if (kind == Kind::Stay) return;
    if (kind == Kind::Exit) {
        // A fresh record: an Exit can arrive from inside another contact call.
        Collision c;
        SetCollisionOther(world, other, c);
        CallCollision(own, c, false);
        if (bodyObject && otherRef) CallCollision(*bodyObject, c, false);
        return;
    }
    FillCollision(world, self, other, e, selfIsA);
    CallCollision(own, collision_, true);
    if (bodyObject && otherRef) {
        FillCollision(world, self, other, e, selfIsA);   // the first receiver may have edited it
        CallCollision(*bodyObject, collision_, true);
    }
}

void ContactTracker::FillCollision(PhysicsWorld& world, Collider& self, Collider& other, const Event* e, bool selfIsA) {
    Collision& c = collision_;
    SetCollisionOther(world, other, c);
    c.contacts.clear();
    c.impulse = Vector3(0);
    c.relativeVelocity = Vector3(0);
    if (!e) return;
    for (uint32_t i = 0; i < e->pointCount; ++i) {
        const Point& p = points_[e->firstPoint + i];
        ContactPoint cp;
        cp.normal = selfIsA ? p.normal : -p.normal;
        cp.point = 0.5f * (p.onA + p.onB);
        cp.separation = p.distance;
        cp.thisCollider = &self;
        cp.otherCollider = &other;
        c.contacts.push_back(cp);
        c.impulse += cp.normal * p.impulse;
    }
    if (c.contacts.empty()) return;
    Vector3 at = c.contacts[0].point;
    c.relativeVelocity = world.PointVelocity(c.rigidbody, at) - world.PointVelocity(world.AttachedBody(self), at);
}

void ContactTracker::EndPairsOf(PhysicsWorld& world, Collider& leaving) {
    Handle h = leaving.GetHandle();
    ending_.clear();
    for (auto& k : live_)
        if (k.a == h || k.b == h) ending_.push_back(k);
    if (ending_.empty()) return;
    std::erase_if(live_, [&](const PairKey& k) { return k.a == h || k.b == h; });
    // Copy: a hook may end more pairs, which reuses ending_.
    std::vector<PairKey> ends;
    ends.swap(ending_);
    for (auto& k : ends) {
        // A pair that began this step but whose Enter has not gone out yet ends unheard.
        if (delivering_ != SIZE_MAX) {
            auto it = std::lower_bound(events_.begin() + static_cast<long>(delivering_) + 1, events_.end(), k,
                                       [](const Event& e, const PairKey& key) { return KeyLess(e.key, key); });
            if (it != events_.end() && it->key == k && it->kind == Kind::Enter) continue;
        }
        Event e{k, Kind::Exit, 0, 0};
        Deliver(world, e);
    }
    if (ending_.empty()) ending_.swap(ends);
}
