#pragma once
// Navigation mesh and agents (Recast/Detour). The "nav" service builds one navigation mesh from
// the level's walkable geometry (objects marked NavMeshSource under an enabled NavMeshSurface),
// as soon as it is needed after the surface appears, and keeps it cached per content, so loading
// the same level again is quick. Agents are steered as one crowd (Detour's) in each fixed step,
// before physics, and move their objects.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Scene.h"

// How a navigation mesh is made. Checked once when a mesh is built: a bad value is reported with
// its field and replaced by its default.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;      // walls are kept this far from the mesh edge [m, >= 0]
    float agentHeight = 2.0f;      // lower gaps are not walkable [m, > 0]
    float agentMaxClimb = 0.4f;    // steps this high are walked up [m, >= 0]
    float agentMaxSlope = 45;      // steeper ground is not walkable [degrees, 0 to 89]
    float cellSize = 0.3f;         // grid size on the ground plane; smaller is finer and slower [m, 0.05 to 2]
    float cellHeight = 0.1f;       // vertical grid size; mesh heights are within half of it [m, 0.02 to 1]
    float minRegionArea = 2;       // walkable islands smaller than this are dropped [m², >= 0]
    int maxAgents = 128;           // agents the crowd holds at once [1 to 1024]

    // Fixes bad values (to their defaults) and returns one "field: problem" line for each.
    std::vector<std::string> Validate();

    GS_RECORD(NavMeshBuildSettings, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight,
              minRegionArea, maxAgents)
};

enum class CollectObjects {
    Children,   // NavMeshSource objects in this surface's own tree
    All,        // every NavMeshSource in the scene
};
GS_ENUM_NAMES(CollectObjects, Children, All)

// Where a navigation mesh comes from: the level root carries one.
class NavMeshSurface : public Behaviour {
public:
    NavMeshBuildSettings settings;
    CollectObjects collectObjects = CollectObjects::Children;
    int layerMask = ~0;   // only sources on these layers count

    // Rebuilds the mesh now (the service builds it by itself when a surface appears).
    void BuildNavMesh();

    void OnEnable() override;
    void OnDisable() override;

    GS_FIELDS(NavMeshSurface, settings, collectObjects, layerMask)
};

// Marks an object (and, with includeChildren, its children) as level geometry for the mesh: its
// solid colliders are the shapes. Area 0 is walkable, 1 is not walkable (an obstacle whatever its
// slope), 2 to 15 are walkable areas of their own (for area masks).
class NavMeshSource : public Component {
public:
    int area = 0;
    bool includeChildren = true;
    GS_FIELDS(NavMeshSource, area, includeChildren)
};

struct NavMeshHit {
    Vector3 position{0, 0, 0};   // the point on the mesh
    Vector3 normal{0, 1, 0};
    float distance = 0;          // from the point asked about [m]
    int mask = 0;                // area flag of the mesh polygon there (1 << area)
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
GS_ENUM_NAMES(NavMeshPathStatus, PathComplete, PathPartial, PathInvalid)

// A path as a list of corners, from the start to the end (or as near as it gets).
class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    NavMeshPath() { corners.reserve(64); }
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    int GetCornersNonAlloc(std::span<Vector3> results) const;
    float Length() const;   // along the corners [m]
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // The nearest point on the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // A path between the mesh points nearest to both ends; true for a complete or partial path.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask, NavMeshPath& path);
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshPath& path) {
        return CalculatePath(sourcePosition, targetPosition, AllAreas, path);
    }
    // Walks the mesh in a straight line; true (with the blocking edge in `hit`) when something is in the way.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask = AllAreas);
    // Whether a mesh is built and ready.
    static bool IsAvailable();
};

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};
GS_ENUM_NAMES(ObstacleAvoidanceType, NoObstacleAvoidance, LowQualityObstacleAvoidance, MedQualityObstacleAvoidance,
              GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance)

// Walks its object along the mesh to a destination, keeping clear of other agents. Fields are
// read every fixed step. An agent placed off the mesh waits (with one warning) until it is near it.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;              // top speed [m/s, >= 0]
    float angularSpeed = 120;        // turning towards its motion [degrees/s, >= 0]
    float acceleration = 8;          // [m/s², > 0]
    float stoppingDistance = 0;      // stops this far along the path from the destination [m, >= 0]
    float radius = 0.5f;             // room kept from other agents [m, > 0]
    float height = 2;                // [m, > 0]
    float baseOffset = 0;            // the object's origin above the mesh [m]
    bool isStopped = false;          // holds still (slowing at `acceleration`) but keeps its path
    bool updatePosition = true;      // moves the object
    bool updateRotation = true;      // turns the object towards its motion
    int areaMask = NavMesh::AllAreas;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;

    // Asks for a path to `target` (snapped to the mesh); false when no mesh point is near it.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    // Places the agent at once (on the mesh near `position`), dropping its path.
    bool Warp(const Vector3& position);

    // Path length still to go, as of the last step; the straight distance while the first path is
    // being found; 0 without a destination [m].
    float remainingDistance() const { return remainingDistance_; }
    Vector3 velocity() const { return velocity_; }       // [m/s]
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pathPending_; }
    bool isOnNavMesh() const { return onNavMesh_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }

    void OnEnable() override;
    void OnDisable() override;

    GS_FIELDS(NavMeshAgent, speed, angularSpeed, acceleration, stoppingDistance, radius, height, baseOffset, isStopped,
              updatePosition, updateRotation, areaMask, obstacleAvoidanceType)

private:
    friend class NavigationService;
    int slot_ = -1;
    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    float remainingDistance_ = 0;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool onNavMesh_ = false;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
};
