#pragma once
// The "physics" service: one Bullet world holding every enabled collider and body of the scene.
// It keeps Bullet and the transforms in step, steps the world in FixedStep and delivers contacts
// in AfterFixedStep. Components reach it through PhysicsWorld::Instance().
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/EngineService.h"
#include "engine/physics/CcdDynamicsWorld.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsParticleWorld.h"
#include "platform/Physics.h"

class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(const EngineSettings& settings);
    ~PhysicsWorld() override;
    const char* Name() const override { return "physics"; }

    // The running world, or nullptr when the engine runs without physics.
    static PhysicsWorld* Instance() { return instance_; }

    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    void Shutdown() override;

    // Components join and leave as they are enabled and disabled.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);

    // Live body state (slot from Rigidbody::slot_).
    btRigidBody* BodyOf(int slot) const;
    void AddBodyForce(int slot, const Vector3& force, ForceMode mode);
    void AddBodyTorque(int slot, const Vector3& torque, ForceMode mode);
    void SetBodyVelocity(int slot, const Vector3& v);
    void SetBodyAngularVelocity(int slot, const Vector3& w);
    void SleepBody(int slot);
    void MoveBody(int slot, const Vector3* position, const Quaternion* rotation);
    Rigidbody* AttachedBody(const Collider& c) const;
    void ColliderBounds(const Collider& c, Vector3& min, Vector3& max) const;

    // Queries (Physics:: forwards here).
    struct QueryFilter {
        int layerMask = ~0;
        bool hitTriggers = true;
    };
    int RayHits(const Vector3& from, const Vector3& to, const QueryFilter& f, std::span<RaycastHit> out, bool all);
    int SphereHits(const Vector3& from, const Vector3& to, float radius, const QueryFilter& f,
                   std::span<RaycastHit> out, bool all);
    // Overlapping colliders, sorted by handle, deduplicated; writes up to out.size(), returns the total found.
    int Overlaps(const Vector3& center, float radius, const QueryFilter& f, std::span<Collider*> out, bool stopAtFirst);
    void SyncTransforms();
    void SyncIfAuto() {
        if (Physics::autoSyncTransforms) SyncTransforms();
    }

    LayerMatrix& layers() { return layers_; }
    ContactTracker& contacts() { return contacts_; }

    // Internal records, kept by slot; Bullet objects point back by user index (kind in index 2).
    enum class Motion : uint8_t { Static, Kinematic, Dynamic };
    static constexpr int kColliderObject = 1;
    static constexpr int kBodyObject = 2;

    struct ColliderSlot {
        Collider* collider = nullptr;
        int body = -1;                              // BodySlot this collider is part of or rides with
        bool concave = false;                       // mesh and terrain: never inside a body
        bool trigger = false;
        bool built = false;                         // a valid shape exists
        int layer = 0;
        int childIndex = -1;                        // in the body's compound
        uint32_t version = 0;                       // transform version seen last
        Collider::ShapeKey key;
        Vector3 scale{1, 1, 1};
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // own object: static, trigger or concave
        std::unique_ptr<btTriangleIndexVertexArray> meshData;
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        std::vector<float> terrainHeights;
        btTransform shapeOffset = btTransform::getIdentity();   // terrain: grid corner to shape centre
    };
    struct BodySlot {
        Rigidbody* rb = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::vector<int> children;                  // solid collider slots, in compound order
        std::vector<int> riders;                    // triggers and concave colliders moving with it
        uint32_t layerBits = 0;                     // layers of the solid children
        uint32_t version = 0;
        // What was last handed to Bullet, to notice field changes.
        float mass = -1, drag = -1, angularDrag = -1, dt = -1;
        bool useGravity = false, isKinematic = false, freezeRotation = false, inWorld = false;
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        bool warnedMass = false;
        bool childMoved = false;                    // a child moved: the box around it is redone once
        // Gathered until the step.
        btVector3 deltaV{0, 0, 0}, deltaW{0, 0, 0};
        btVector3 velocityBefore{0, 0, 0}, angularBefore{0, 0, 0};   // entering the last step
        bool hasMovePosition = false, hasMoveRotation = false;
        Vector3 movePosition{0, 0, 0};
        Quaternion moveRotation{1, 0, 0, 0};
    };
    const ColliderSlot* colliderSlot(int slot) const { return colliders_[static_cast<size_t>(slot)].get(); }
    btRigidBody* LiveBody(const Rigidbody* rb) const { return rb ? BodyOf(rb->slot_) : nullptr; }
    // A body's velocity at a point as the last step began (kinematic ones: during it), which is
    // what an impact is measured by; zero without a body.
    Vector3 PointVelocity(const Rigidbody* rb, const Vector3& at) const;
    Collider* ColliderOfShape(const btCollisionShape* shape) const;
    // Which collider a contact point or query result refers to (child index for bodies).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    // Filters used by Bullet's callbacks.
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    bool ShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) const;
    float contactOffset() const { return contactOffset_; }

private:
    friend class ContactTracker;
    struct OverlapFilter;
    struct Hit {
        Collider* collider;
        float fraction;
        Vector3 normal;
        Vector3 point;
        int triangle;
    };
    // Query results: the nearest hit (into `best`) or, for `all`, the nearest on each collider
    // (gathered in hitScratch_); then written out nearest first.
    void OfferHit(const Hit& h, bool all, Hit& best);
    int WriteHits(const Hit& best, bool all, float length, std::span<RaycastHit> out);
    void BuildCollider(ColliderSlot& s, int slot);
    void LinkCollider(int slot, bool deferCompound);     // into Bullet: its own object, or its body's compound
    void UnlinkCollider(int slot, bool deferCompound);
    void Relink(int slot);                               // after a change of kind, layer or shape
    void BuildAndLink(int slot);                         // reads the collider's fields, builds, links
    void RebuildCompound(BodySlot& b);
    btVector3 InertiaOf(const BodySlot& b, float mass) const;
    void ApplyBodyParams(BodySlot& b, bool force);
    void ReaddBody(BodySlot& b);
    BodySlot* BodyAt(int slot) const;          // null for -1 or a released slot
    BodySlot* PushableBody(int slot) const;    // the same, and null while it is or turns kinematic
    void EnterWorld(BodySlot& b);
    // Colliders with their own Bullet object (triggers) that move with the body in `bodySlot`.
    std::vector<int> OwnObjectsOnBody(int bodySlot) const;
    void SyncBodies(bool stepping);
    void SyncColliders();
    void WriteBack();
    int FindBodyFor(const Collider& c) const;
    Motion MotionOf(const ColliderSlot& s) const;
    void RefilterAll();
    btTransform ColliderWorldPose(const Collider& c) const;
    btTransform BodyPose(const Transform& t) const;

    static PhysicsWorld* instance_;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<CcdDynamicsWorld> world_;
    std::unique_ptr<OverlapFilter> filter_;
    std::unique_ptr<btSphereShape> emptyShape_;   // bodies without colliders

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<int> freeColliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<int> freeBodies_;
    std::vector<int> wokenStatics_;    // static objects kept awake for one step after a move
    std::vector<int> movedBodies_;     // bodies whose children moved in this sync

    LayerMatrix layers_;
    ContactTracker contacts_;
    PhysicsParticleWorld particles_;   // installed for the particle systems while this world runs
    std::vector<Hit> hitScratch_;
    std::vector<Collider*> overlapScratch_;
    Vector3 appliedGravity_{0, 0, 0};
    uint32_t appliedLayerRevision_ = 0;
    float lastDt_ = 0.02f;
    float contactOffset_ = 0.01f;      // solid contacts count while closer than this [m]
    bool warnedNoScale_ = false;
};
