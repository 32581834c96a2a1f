#pragma once
// Rigid bodies, colliders, layers, queries and contact callbacks. The "physics" service steps
// the world once per fixed step (after FixedUpdate) and then delivers trigger and collision
// contacts; queries see the world as of the last step (see Physics::autoSyncTransforms).
//
// Who moves what: a dynamic body moves its object every fixed step; a kinematic body, a
// static collider (no Rigidbody above it) or a collider under a kinematic body follows its
// object, wherever game code, an agent or an animation put it.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/Scene.h"

class Collider;
class Rigidbody;

enum class ForceMode {
    Force,            // mass-dependent, spread over the step [N]
    Acceleration,     // mass-independent, spread over the step [m/s²]
    Impulse,          // mass-dependent, all at once [N·s]
    VelocityChange,   // mass-independent, all at once [m/s]
};
GS_ENUM_NAMES(ForceMode, Force, Acceleration, Impulse, VelocityChange)

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
GS_ENUM_NAMES(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

// World axes along which a body may not move or about which it may not turn (flags).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
GS_ENUM_NAMES(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
              FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// ---------------------------------------------------------------------------------------------
// Bodies.

// A simulated body. Its colliders are its own object's and its children's (down to the next
// Rigidbody). Fields are read at the start of every fixed step; velocities and forces act at once
// on the live body. The centre of mass is the object's origin.
class Rigidbody : public Component {
public:
    float mass = 1;                   // [kg, > 0]
    float drag = 0;                   // linear damping: speed lost per second, as a fraction [1/s, >= 0]
    float angularDrag = 0.05f;        // the same for turning [1/s, >= 0]
    bool useGravity = true;
    bool isKinematic = false;         // moved by its object (or MovePosition), never by forces
    bool freezeRotation = false;      // never turns by contacts or torques (as FreezeRotation)
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;                       // [m/s]
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;                // [rad/s]
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;                       // the body's pose as of the last step
    Quaternion rotation() const;

    // Forces and torques gather until the next step (as in every engine of this kind).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, scaled by 1 - distance / explosionRadius (no push beyond
    // the radius; full force everywhere when the radius is 0). With `upwardsModifier` the push is
    // aimed as if from that many metres below the centre, which throws things up.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void Sleep();          // stops it until something wakes it (a force, a contact, WakeUp)
    void WakeUp();
    bool IsSleeping() const;

    // Kinematic bodies: moved there during the next step, pushing dynamic bodies on the way.
    // Dynamic bodies: placed there at the next step, keeping their velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void OnEnable() override;
    void OnDisable() override;

    GS_FIELDS(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, freezeRotation, constraints)

private:
    friend class PhysicsWorld;
    int slot_ = -1;   // the world's record, -1 when not simulated
};

// ---------------------------------------------------------------------------------------------
// Colliders.

// The shape of an object for contacts and queries. A trigger only reports overlaps. The layer is
// the object's; the scale is the object's lossyScale. A collider under a Rigidbody belongs to that
// body (attachedRigidbody); otherwise it is static and follows its object when moved.
class Collider : public Behaviour {
public:
    bool isTrigger = false;

    Rigidbody* attachedRigidbody() const;
    // The world box around the collider as of the last step; zero size when not simulated.
    void GetWorldBounds(Vector3& min, Vector3& max) const;

    // Shapes and their offsets beyond this many metres from the object (scale included) are
    // left out of physics and navigation with an error: nothing in a level is that large, and
    // Bullet and Recast fail on such numbers instead of refusing them.
    static constexpr float kMaxSize = 10000;
    // Empty when the shape is within kMaxSize; else what is not, as "field \"size\": ...".
    std::string OutOfBound() const;

    void OnEnable() override;
    void OnDisable() override;

    // The numbers a shape is built from; the world rebuilds the shape when they change.
    struct ShapeKey {
        Vector3 center{0, 0, 0};
        Vector3 size{0, 0, 0};
        float radius = 0;
        float height = 0;
        int direction = 0;
        uint32_t revision = 0;    // mesh and terrain data: bumped by MarkDataChanged
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;

    GS_FIELDS(Collider, isTrigger)

protected:
    friend class PhysicsWorld;
    int slot_ = -1;   // the world's record, -1 when not simulated
};

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};   // in the object's space [m]
    Vector3 size{1, 1, 1};     // full extents [m, > 0]
    ShapeKey shapeKey() const override { return {center, size, 0, 0, 0, 0}; }
    GS_FIELDS_BASE(BoxCollider, Collider, center, size)
};

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};   // [m]
    float radius = 0.5f;       // [m, > 0]; scaled by the largest axis of the scale
    ShapeKey shapeKey() const override { return {center, {}, radius, 0, 0, 0}; }
    GS_FIELDS_BASE(SphereCollider, Collider, center, radius)
};

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};   // [m]
    float radius = 0.5f;       // [m, > 0]
    float height = 2;          // end to end, caps included [m, >= 2 × radius or it is a sphere]
    int direction = 1;         // the long axis: 0 X, 1 Y, 2 Z
    ShapeKey shapeKey() const override { return {center, {}, radius, height, direction, 0}; }
    GS_FIELDS_BASE(CapsuleCollider, Collider, center, radius, height, direction)
};

// A solid made of simple parts, turned into triangles for a MeshCollider (level blocks, ramps).
enum class MeshPrimitiveShape {
    Box,        // size = full extents
    Ramp,       // a wedge: full height at +Z, zero at -Z; size = full extents
    Cylinder,   // axis Y; size.x = diameter, size.y = height; `segments` around
    Quad,       // a one-sided floor facing +Y; size.x by size.z
};
GS_ENUM_NAMES(MeshPrimitiveShape, Box, Ramp, Cylinder, Quad)

struct MeshPrimitive {
    MeshPrimitiveShape shape = MeshPrimitiveShape::Box;
    Vector3 position{0, 0, 0};   // centre in the object's space [m]
    Vector3 rotation{0, 0, 0};   // Euler angles [degrees]
    Vector3 size{1, 1, 1};       // [m, > 0]
    int segments = 12;           // cylinders [3, 64]
    GS_RECORD(MeshPrimitive, shape, position, rotation, size, segments)
};

// A static triangle mesh: `vertices` and `indices` (three per triangle, counter-clockwise seen
// from the solid side's outside), plus any `primitives`. Never part of a body: under a Rigidbody
// it still acts as a static collider that follows its object. Rays do not hit back faces.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;        // object space [m]
    std::vector<int> indices;             // three per triangle, each in [0, vertices)
    std::vector<MeshPrimitive> primitives;

    // Call after changing the data of an enabled collider.
    void MarkDataChanged() { ++revision_; }
    // Every triangle in object space (vertices, then primitives). With `solids`, also the runs
    // of triangles (first, count) that close a convex solid: the Box, Ramp and Cylinder parts.
    void GetTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices,
                      std::vector<std::pair<int, int>>* solids = nullptr) const;
    ShapeKey shapeKey() const override { return {{}, {}, 0, 0, 0, revision_}; }

    GS_FIELDS_BASE(MeshCollider, Collider, vertices, indices, primitives)

private:
    uint32_t revision_ = 0;
};

// Level ground as a grid of heights. The object's position is the grid's corner at height 0;
// sample (x, z) lies at (x × size.x / (resolutionX - 1), heights[z × resolutionX + x], z × ...).
class TerrainCollider : public Collider {
public:
    Vector2 size{100, 100};          // extent along X and Z [m, > 0]
    int resolutionX = 2;             // samples along X [>= 2]
    int resolutionZ = 2;             // samples along Z [>= 2]
    std::vector<float> heights;      // resolutionX × resolutionZ, rows along +X [m]; empty = flat

    void MarkDataChanged() { ++revision_; }
    // The ground height under a world point's (x, z), or false outside the grid.
    bool SampleHeight(const Vector3& worldPoint, float& height) const;
    void GetTriangles(std::vector<Vector3>& outVertices, std::vector<int>& outIndices) const;
    ShapeKey shapeKey() const override { return {{}, {size.x, 0, size.y}, 0, 0, resolutionX * 4096 + resolutionZ, revision_}; }

    GS_FIELDS_BASE(TerrainCollider, Collider, size, resolutionX, resolutionZ, heights)

private:
    uint32_t revision_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Contacts.

struct ContactPoint {
    Vector3 point{0, 0, 0};          // world space [m]
    Vector3 normal{0, 0, 0};         // from the other collider towards this one
    float separation = 0;            // negative while overlapping [m]
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Exit receive; valid only during the call.
struct Collision {
    Collider* collider = nullptr;     // the other object's collider
    Rigidbody* rigidbody = nullptr;   // its body, if any
    GameObject* gameObject = nullptr; // the other collider's object
    Transform* transform = nullptr;   // the other body's object, or the other collider's
    std::vector<ContactPoint> contacts;   // empty on Exit
    Vector3 relativeVelocity{0, 0, 0};    // the other's velocity minus this one's, at the contact [m/s]
    Vector3 impulse{0, 0, 0};             // pushed into this one to part them during the step [N·s]

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

// ---------------------------------------------------------------------------------------------
// Queries.

struct RaycastHit {
    Vector3 point{0, 0, 0};       // world space [m]
    Vector3 normal{0, 0, 0};      // of the surface hit
    float distance = 0;           // from the origin (casts: how far the shape travelled) [m]
    Collider* collider = nullptr;
    int triangleIndex = -1;       // mesh colliders only
    Rigidbody* rigidbody() const;
    Transform* transform() const;      // the body's object, or the collider's
    GameObject* gameObject() const;    // the collider's object
};

// One particle's move over a step, for particle contacts.
struct ParticleMove {
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
};

struct ParticleContact {
    int particle = -1;            // index into the moves
    Vector3 point{0, 0, 0};       // where the particle's centre was when it touched [m]
    Vector3 normal{0, 0, 0};
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;          // layer 2, "Ignore Raycast"
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Reset to these defaults whenever an engine starts.
    static Vector3 gravity;            // [m/s²], (0, -9.81, 0)
    static bool queriesHitTriggers;    // what QueryTriggerInteraction::UseGlobal means; true
    static bool autoSyncTransforms;    // queries first catch up with moved objects (costs a pass); false

    // Rays: the first collider along `direction` (need not be unit length) within maxDistance.
    // A ray starting inside a solid does not hit that solid.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first, once each.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The nearest results.size() of them, nearest first; returns how many were written.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Sphere sweeps. Colliders the sphere already overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the sphere, in a fixed order (by handle), once each.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Particles: each moving point (a sphere of `radius`, 0 for a point) against the solid
    // colliders of `layerMask` (never triggers); the first collider each one meets is written to
    // `contacts` (at most contacts.size()); returns how many were written.
    static int ParticleContacts(std::span<const ParticleMove> moves, float radius, int layerMask,
                                std::span<ParticleContact> contacts);
    // (OnParticleCollision is sent by ParticleSystem itself, once per particle that hits.)

    // The collision matrix (content/data/layers.json, "collisions"); changes apply at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings the world up to date now with moved objects and changed collider fields (each step
    // does this by itself).
    static void SyncTransforms();
};
