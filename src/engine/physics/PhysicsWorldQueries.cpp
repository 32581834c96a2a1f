// Queries of the physics world: rays, swept spheres and overlaps, filtered by layer mask and
// triggers, written nearest first into the caller's buffer.
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayShapes.h"

namespace {
// A pose that only places: Bullet's single-object ray tests take the ray's ends as transforms.
btTransform RayEndPose(const btVector3& p) { return btTransform(btQuaternion::getIdentity(), p); }
} // namespace

namespace {
// Coarse filter on a whole Bullet object. A standalone collider is judged by its slot's stored
// layer and trigger flag; a body passes as it is, since its children may lie on different layers.
// Objects marked as neither kind are refused.
bool ProxyPasses(const PhysicsWorld& w, const btBroadphaseProxy* proxy, const PhysicsWorld::QueryFilter& f) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex2() == PhysicsWorld::kColliderObject) {
        const auto& s = *w.colliderSlot(o->getUserIndex());
        if (s.trigger && !f.hitTriggers) return false;
        // With mask 8, layer 3 gives (8 >> 3) & 1 = 1 and passes, while layer 2 gives 0.
        return (f.layerMask >> s.layer) & 1;
    }
    return o->getUserIndex2() == PhysicsWorld::kBodyObject;   // its children are checked one by one
}

// The fine filter, per collider, reads the live fields instead of the slot's copies. The clamp
// matches the one in BuildAndLink, so both filters treat an out-of-range layer alike.
bool ColliderPasses(const Collider& c, const PhysicsWorld::QueryFilter& f) {
    if (c.isTrigger && !f.hitTriggers) return false;
    return (f.layerMask >> std::clamp(c.gameObject().layer, 0, 31)) & 1;
}
} // namespace

namespace {
// Fills the broadphase's ray data the way Bullet's own queries do: the unit direction's
// inverse, its signs and the length.
void AimRay(btBroadphaseRayCallback& cb, const btVector3& from, const btVector3& to) {
    // The two ends must differ, or there is no direction to normalize; both callers return early
    // on a path that is too short.
    btVector3 span = to - from, dir = span.normalized();
    // A zero component gets a huge inverse in place of a division by 0.
    cb.m_rayDirectionInverse = btVector3(dir.x() == 0 ? BT_LARGE_FLOAT : 1 / dir.x(), dir.y() == 0 ? BT_LARGE_FLOAT : 1 / dir.y(),
                                         dir.z() == 0 ? BT_LARGE_FLOAT : 1 / dir.z());
    for (int a = 0; a < 3; ++a) cb.m_signs[a] = cb.m_rayDirectionInverse[a] < 0;
    // The dot product with the unit direction is the length: span (3, 0, 4) has direction (0.6, 0,
    // 0.8) and gives 1.8 + 3.2 = 5.
    cb.m_lambda_max = dir.dot(span);
}
} // namespace

// The broadphase hands each object near the ray to Walk, which tests its shapes and offers hits as
// fractions of the path. OfferHit keeps the nearest one, or one per collider when all is set, and
// WriteHits turns them into results. The return value is the number written.
int PhysicsWorld::RayHits(const Vector3& from, const Vector3& to, const QueryFilter& f, std::span<RaycastHit> out, bool all) {
    hitScratch_.clear();
    float length = glm::length(to - from);
    if (length < 1e-6f) return 0;
    struct Walk : btBroadphaseRayCallback {
        PhysicsWorld* w;
        btVector3 from, to, dir;
        float length;
        QueryFilter f;
        bool all;
        // A null collider means nothing has been hit yet; the fraction counts once one is set.
        Hit best{nullptr, 1.0f, {}, {}, -1};
        void Offer(Hit h) {
            h.point = ToVec(from) + (ToVec(to) - ToVec(from)) * h.fraction;
            w->OfferHit(h, all, best);
        }
        // In nearest mode the ray shortens as hits come in: length 10 with a best fraction of 0.3
        // leaves 3, so shapes behind that hit drop out early. With all set it keeps its full
        // length.
        float Reach() const { return all || !best.collider ? length : best.fraction * length; }
        void TestConvex(const btCollisionShape& shape, const btTransform& at, Collider* c, const btCollisionObject* o, int part) {
            // In the shape's frame, exactly for our primitives.
            btVector3 lo = at.invXform(from), ld = at.getBasis().transpose() * dir;
            bool hit = false;
            float t = 0;
            btVector3 n;
            // The return value says whether the shape's kind was handled, and hit whether the ray
            // met it. A handled miss must stop here as well, and not fall through to Bullet's
            // test.
            if (RayShapes::Shape(shape, lo, ld, Reach(), hit, t, n)) {
                // t is a distance along the ray, so dividing by the length gives the fraction that
                // OfferHit compares. The normal is turned back to world axes.
                if (hit) Offer({c, t / length, ToVec(at.getBasis() * n), {}, -1});
                return;
            }
            struct One : btCollisionWorld::ClosestRayResultCallback {
                using ClosestRayResultCallback::ClosestRayResultCallback;
            } one(from, to);
            btCollisionWorld::rayTestSingle(RayEndPose(from), RayEndPose(to), const_cast<btCollisionObject*>(o), &shape, at, one);
            if (one.hasHit()) Offer({c, one.m_closestHitFraction, ToVec(one.m_hitNormalWorld.normalized()), {}, part});
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (!ProxyPasses(*w, proxy, f)) return true;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& at = o->getWorldTransform();
            if (shape->isCompound()) {
                auto* comp = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                    // The child's position in the compound leads back to its collider, which is
                    // why RebuildCompound keeps childIndex and the compound in the same order.
                    Collider* c = w->ColliderOf(o, i);
                    if (c && ColliderPasses(*c, f)) TestConvex(*comp->getChildShape(i), at * comp->getChildTransform(i), c, o, -1);
                }
                return true;
            }
            Collider* c = w->ColliderOf(o, -1);
            if (!c || !ColliderPasses(*c, f)) return true;
            if (shape->isConvex()) {
                TestConvex(*shape, at, c, o, -1);
                return true;
            }
            // Meshes and terrain: Bullet's triangle ray test, front faces only.
            struct Triangles : btCollisionWorld::RayResultCallback {
                btVector3 normal;
                int triangle = -1;
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                    // Lowering the closest fraction makes Bullet skip triangles farther away, so
                    // the last one reported is the nearest of this mesh.
                    m_closestHitFraction = r.m_hitFraction;
                    m_collisionObject = r.m_collisionObject;
                    // Bullet may report the normal in the object's frame; it is turned to world
                    // axes here so that the caller has one case.
                    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                    return r.m_hitFraction;
                }
            } tris;
            tris.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            // Starts at the best hit so far, so a mesh behind it reports nothing. With length 10
            // and Reach() at 3 this is 0.3.
            tris.m_closestHitFraction = Reach() / length;
            btCollisionWorld::rayTestSingle(RayEndPose(from), RayEndPose(to), const_cast<btCollisionObject*>(o), shape, at, tris);
            if (tris.hasHit()) Offer({c, tris.m_closestHitFraction, ToVec(tris.normal.normalized()), {}, tris.triangle});
            return true;
        }
    } walk;
    walk.w = this;
    walk.from = ToBt(from);
    walk.to = ToBt(to);
    walk.dir = (walk.to - walk.from).normalized();
    walk.length = length;
    walk.f = f;
    walk.all = all;
    AimRay(walk, walk.from, walk.to);
    broadphase_->rayTest(walk.from, walk.to, walk);
    return WriteHits(walk.best, all, length, out);
}

// Keeps either the single nearest hit in best or, with all set, one entry per collider in
// hitScratch_. The strict comparison means that the first of two equal hits stays.
void PhysicsWorld::OfferHit(const Hit& h, bool all, Hit& best) {
    if (!all) {
        if (!best.collider || h.fraction < best.fraction) best = h;
        return;
    }
    for (auto& e : hitScratch_)
        if (e.collider == h.collider) {
            if (h.fraction < e.fraction) e = h;
            return;
        }
    hitScratch_.push_back(h);
}

// The single hit joins the scratch list so that both modes share the code below. Sorting precedes
// the cut, so a buffer too small for the list gets the nearest hits.
int PhysicsWorld::WriteHits(const Hit& best, bool all, float length, std::span<RaycastHit> out) {
    if (!all) {
        if (!best.collider || out.empty()) return 0;
        hitScratch_.push_back(best);
    }
    std::sort(hitScratch_.begin(), hitScratch_.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    int n = static_cast<int>(std::min(out.size(), hitScratch_.size()));
    for (int i = 0; i < n; ++i) {
        const Hit& h = hitScratch_[static_cast<size_t>(i)];
        RaycastHit& r = out[static_cast<size_t>(i)];
        r.collider = h.collider;
        // A fraction of 0.25 on a path of length 8 is a distance of 2.
        r.distance = h.fraction * length;
        r.point = h.point;
        r.normal = h.normal;
        r.triangleIndex = h.triangle;
    }
    return n;
}

// Works like RayHits, with a moving sphere: broadphase candidates go to a cast chosen by shape,
// and OfferHit and WriteHits do the rest. The scratch list is cleared before the early return, and
// the negated test also refuses a NaN radius.
int PhysicsWorld::SphereHits(const Vector3& from, const Vector3& to, float radius, const QueryFilter& f,
                             std::span<RaycastHit> out, bool all) {
    hitScratch_.clear();
    if (!(radius > 0) || glm::length(to - from) < 1e-6f) return 0;
    // Our own sweep over Bullet's pieces: the world's convex sweep runs EPA on overlaps at the
    // start, which is slow (tens of µs) exactly in the usual case of a ground test cast from the
    // centre of the caster's own capsule. The subsimplex cast (what rays use) has no such case.
    btSphereShape probe(radius);
    btTransform fromT = ToBt(from, Quaternion(1, 0, 0, 0)), toT = ToBt(to, Quaternion(1, 0, 0, 0));
    struct Sweep : btBroadphaseRayCallback {
        PhysicsWorld* w;
        const btConvexShape* probe;
        btTransform fromT, toT;
        QueryFilter f;
        bool all;
        float radius;
        Hit best{nullptr, 1.0f, {}, {}, -1};
        void Offer(const Hit& h) { w->OfferHit(h, all, best); }
        void CastConvex(const btConvexShape* shape, const btTransform& at, Collider* c) {
            // Against round shapes a sphere sweep is a ray against the shape grown by the radius.
            int type = shape->getShapeType();
            // A probe of radius 0.25 meets a sphere of radius 0.5 exactly when its centre comes
            // within 0.75, so the path of the centre is tested as a ray against that larger
            // sphere. A capsule grows by its radius in the same way and keeps its half-height.
            if (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) {
                btVector3 span = toT.getOrigin() - fromT.getOrigin();
                float length = span.length();
                btVector3 lo = at.invXform(fromT.getOrigin()), ld = at.getBasis().transpose() * (span / length);
                float reach = all || !best.collider ? length : best.fraction * length;
                float t;
                btVector3 n;
                bool hit = type == SPHERE_SHAPE_PROXYTYPE
                               ? RayShapes::Sphere(lo, ld, reach, static_cast<const btSphereShape*>(shape)->getRadius() + radius, t, n)
                               : RayShapes::Capsule(lo, ld, reach, static_cast<const btCapsuleShape*>(shape)->getRadius() + radius,
                                                    static_cast<const btCapsuleShape*>(shape)->getHalfHeight(),
                                                    static_cast<const btCapsuleShape*>(shape)->getUpAxis(), t, n);
                if (hit) {
                    btVector3 wn = at.getBasis() * n;
                    btVector3 centre = fromT.getOrigin() + span * (t / length);
                    // The fraction places the probe's centre; the contact point lies one probe
                    // radius back from it, against the normal.
                    Offer({c, t / length, ToVec(wn), ToVec(centre - wn * radius), -1});
                }
                return;
            }
            btVoronoiSimplexSolver simplex;
            btSubsimplexConvexCast caster(probe, shape, &simplex);
            btConvexCast::CastResult r;
            r.m_fraction = all || !best.collider ? 1.0f : best.fraction;
            // The target's pose is given twice because it stands still while the probe moves.
            if (!caster.calcTimeOfImpact(fromT, toT, at, at, r)) return;
            // Touching at the very start means it was already overlapping: not a hit.
            if (r.m_fraction <= 1e-6f || r.m_normal.length2() < 1e-8f) return;
            btVector3 n = r.m_normal.normalized();
            btVector3 centre = fromT.getOrigin().lerp(toT.getOrigin(), r.m_fraction);
            Offer({c, r.m_fraction, ToVec(n), ToVec(centre - n * radius), -1});
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (!ProxyPasses(*w, proxy, f)) return true;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& at = o->getWorldTransform();
            if (shape->isCompound()) {
                auto* comp = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                    Collider* c = w->ColliderOf(o, i);
                    // The cast to a convex shape holds because LinkCollider puts boxes, spheres
                    // and capsules in a compound, while meshes and terrain get their own objects.
                    if (c && ColliderPasses(*c, f))
                        CastConvex(static_cast<const btConvexShape*>(comp->getChildShape(i)), at * comp->getChildTransform(i), c);
                }
            } else if (shape->isConvex()) {
                Collider* c = w->ColliderOf(o, -1);
                if (c && ColliderPasses(*c, f)) CastConvex(static_cast<const btConvexShape*>(shape), at, c);
            } else {
                // Meshes and terrain: Bullet's triangle sweep, one triangle at a time.
                struct Triangles : btCollisionWorld::ConvexResultCallback {
                    Sweep* sweep;
                    Collider* collider;
                    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                        // A triangle touched at the very start is passed over, as in CastConvex.
                        // Returning the unchanged fraction lets the sweep go on to later
                        // triangles.
                        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
                        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                        sweep->Offer({collider, r.m_hitFraction, ToVec(n.normalized()), ToVec(r.m_hitPointLocal), tri});
                        // In nearest mode this cuts off farther triangles. With all set the limit
                        // stays as it was, and OfferHit picks the nearest triangle of the
                        // collider.
                        if (!sweep->all) m_closestHitFraction = r.m_hitFraction;
                        return m_closestHitFraction;
                    }
                } tris;
                tris.sweep = this;
                tris.collider = w->ColliderOf(o, -1);
                // Checked before the sweep, because addSingleResult offers this collider without
                // looking at it again.
                if (!tris.collider || !ColliderPasses(*tris.collider, f)) return true;
                btCollisionWorld::objectQuerySingle(probe, fromT, toT, o, shape, at, tris, 0);
            }
            return true;
        }
    } sweep;
    sweep.w = this;
    sweep.probe = &probe;
    sweep.fromT = fromT;
    sweep.toT = toT;
    sweep.f = f;
    sweep.all = all;
    sweep.radius = radius;
    AimRay(sweep, fromT.getOrigin(), toT.getOrigin());
    btVector3 r(radius, radius, radius);
    // The broadphase tests a line, so its boxes are widened by the radius on each side; otherwise
    // objects that the sphere grazes beside the path would be missed.
    broadphase_->rayTest(fromT.getOrigin(), toT.getOrigin(), sweep, -r, r);
    return WriteHits(sweep.best, all, glm::length(to - from), out);
}

// Returns the number of distinct colliders found, which can exceed out.size(); just the part that
// fits is written. A caller must therefore not take the result as the count of filled entries.
int PhysicsWorld::Overlaps(const Vector3& center, float radius, const QueryFilter& f, std::span<Collider*> out,
                           bool stopAtFirst) {
    if (!(radius >= 0)) return 0;
    // Radius 0 is accepted as a point test, done with a tiny sphere.
    btSphereShape probe(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&probe);
    query.setWorldTransform(ToBt(center, Quaternion(1, 0, 0, 0)));
    struct Collector : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* w;
        const btCollisionObject* query;
        QueryFilter f;
        std::vector<Collider*>* found;
        bool stopAtFirst;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Once something is found, later pairs are refused. The pair in progress can still add
            // more, so stopAtFirst may end with a count above 1.
            return !(stopAtFirst && !found->empty()) && ProxyPasses(*w, proxy, f);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports points that are near but still apart; a positive distance is
            // such a gap.
            if (cp.getDistance() > 0) return 0;
            // Bullet may pass the query as either of the two objects.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
            // For a child of a compound, m_index is its position there, which ColliderOf needs to
            // tell the children apart.
            Collider* c = w->ColliderOf(other->getCollisionObject(), other->m_index);
            if (c && ColliderPasses(*c, f)) found->push_back(c);
            return 0;
        }
    } cb;
    cb.w = this;
    cb.query = &query;
    cb.f = f;
    cb.found = &overlapScratch_;
    cb.stopAtFirst = stopAtFirst;
    // Must be empty before the test starts, since needsCollision reads it to decide whether to
    // stop.
    overlapScratch_.clear();
    world_->contactTest(&query, cb);
    // One collider can be found at several contact points. Sorting by handle puts its entries side
    // by side, as std::unique needs, and gives an order that does not depend on how Bullet visited
    // the pairs.
    std::sort(overlapScratch_.begin(), overlapScratch_.end(),
              [](Collider* a, Collider* b) { return ContactTracker::Less(a->GetHandle(), b->GetHandle()); });
    overlapScratch_.erase(std::unique(overlapScratch_.begin(), overlapScratch_.end()), overlapScratch_.end());
    size_t n = std::min(out.size(), overlapScratch_.size());
    std::copy_n(overlapScratch_.begin(), n, out.begin());
    return static_cast<int>(overlapScratch_.size());
}
