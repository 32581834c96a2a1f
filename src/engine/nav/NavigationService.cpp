/*
 * Owns the Detour mesh, the query object and the crowd, and moves the agents over them. Surfaces
 * only mark the mesh as dirty; Build then collects the geometry, takes the mesh data from the
 * cache or builds it, and puts the enabled agents back into the new crowd. Each agent has a slot
 * whose index links it to the path queue and the crowd. FixedStep runs in a set order: place
 * agents and refresh targets, start queued path searches, pass on changed parameters, update the
 * crowd, then write the results to the agents. The point and path queries share one filter and one
 * set of buffers, so they must not run at the same time.
 */
#include "engine/nav/NavigationService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshGeometry.h"

NavigationService* NavigationService::instance_ = nullptr;

static ServiceRegistrar registrar("nav", 30, [](Engine&, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    return std::make_unique<NavigationService>(s);
});

namespace {
// Limits both the polygons and the corners of one path; the constructor sizes the shared buffers
// by it, with three floats per corner.
constexpr int kMaxPath = 256;
// How far from a point the mesh is searched for agents and path ends [m].
const float kSearchExtents[3] = {2, 4, 2};

// Relies on x, y and z lying next to each other as floats. The pointer lasts no longer than the
// vector it was taken from.
const float* F(const Vector3& v) { return &v.x; }
Vector3 V(const float* p) { return Vector3(p[0], p[1], p[2]); }
std::string Where(const Component& c) { return c.GetType().name + " on \"" + c.gameObject().Path() + "\""; }

// The avoidance quality levels, cheapest first; the crowd's sampling grows with each.
struct Quality {
    unsigned char divs, rings, depth;
} const kQualities[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
} // namespace

NavigationService::NavigationService(const EngineSettings& settings) : dataDir_(settings.dataDir) {
    instance_ = this;
    polys_.resize(kMaxPath);
    straight_.resize(kMaxPath * 3);
    queryFilter_.setIncludeFlags(0xffff);
}

NavigationService::~NavigationService() {
    DestroyMesh();
    // Agents can outlive the service; with the slot at -1 they count as unregistered and hold no
    // index into a list that is gone.
    for (auto& s : agents_)
        if (s.agent) s.agent->slot_ = -1;
    if (instance_ == this) instance_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The mesh.

void NavigationService::AddSurface(NavMeshSurface& s) {
    Ref<NavMeshSurface> r(s);
    // A surface added twice is stored once, but the mesh is marked for a rebuild either way.
    if (std::find(surfaces_.begin(), surfaces_.end(), r) == surfaces_.end()) surfaces_.push_back(r);
    dirty_ = true;
}

void NavigationService::RemoveSurface(NavMeshSurface& s) {
    Ref<NavMeshSurface> r(s);
    std::erase(surfaces_, r);
    dirty_ = true;
}

void NavigationService::BuildNow() {
    dirty_ = true;
    Build();
}

void NavigationService::DestroyMesh() {
    // The agents have to leave while the crowd still exists. Their slots and destinations stay, so
    // Build can place them again and they walk on.
    for (auto& s : agents_)
        if (s.agent) Unplace(s);
    pathQueue_.clear();
    // The crowd and the query keep pointers to the mesh, so the mesh is freed last.
    if (crowd_) dtFreeCrowd(crowd_);
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    // These masks describe the filters of the crowd just freed; SetUpCrowd starts the list again.
    filterMasks_.clear();
}

void NavigationService::Build() {
    // Cleared before any work, so a build that fails does not leave the flag set; the next change
    // to a surface sets it again.
    dirty_ = false;
    auto start = std::chrono::steady_clock::now();
    DestroyMesh();
    report_ = {};
    std::vector<NavMeshSurface*> surfaces;
    std::erase_if(surfaces_, [](const Ref<NavMeshSurface>& r) { return !r; });
    for (auto& r : surfaces_)
        if (r->isActiveAndEnabled()) surfaces.push_back(r.Get());
    if (surfaces.empty()) return;

    // The settings come from the first enabled surface. The others only add to what is collected.
    NavMeshBuildSettings settings = surfaces.front()->settings;
    for (auto& problem : settings.Validate())
        Debug::LogError(Where(*surfaces.front()) + ": field \"settings." + problem);
    NavMeshInput input;
    NavMeshGeometry::Collect(surfaces, input);
    report_.inputTriangles = input.triangleCount();
    // The key depends on content, so switching a surface off and on with the same geometry finds
    // the earlier result instead of building again.
    report_.key = NavMeshCache::Key(input, settings);

    NavMeshCache::Source from;
    NavMeshCache::Data data = NavMeshCache::Find(report_.key, dataDir_, from);
    if (!data) {
        std::vector<unsigned char> built;
        if (!NavMeshBuilder::Build(input, settings, built, report_.error)) {
            Debug::LogError("navigation mesh of " + Where(*surfaces.front()) + " not built: " + report_.error);
            return;
        }
        data = std::make_shared<const std::vector<unsigned char>>(std::move(built));
        NavMeshCache::Store(report_.key, data, dataDir_);
    }
    report_.fromMemory = from == NavMeshCache::Source::Memory;
    report_.fromDisk = from == NavMeshCache::Source::Disk;

    // DT_TILE_FREE_DATA hands the buffer to Detour, which frees it with the tile. It therefore has
    // to come from dtAlloc and be a copy, since the cached bytes are shared and must stay
    // unchanged.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data->size()), DT_ALLOC_PERM));
    std::memcpy(copy, data->data(), data->size());
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(copy, static_cast<int>(data->size()), DT_TILE_FREE_DATA))) {
        if (mesh_) dtFreeNavMesh(mesh_);
        else dtFree(copy);
        mesh_ = nullptr;
        report_.error = "the mesh data does not load";
        Debug::LogError("navigation mesh of " + Where(*surfaces.front()) + " not built: " + report_.error);
        return;
    }
    query_ = dtAllocNavMeshQuery();
    // A search may use up to 2048 nodes; one that runs out ends with a partial path.
    query_->init(mesh_, 2048);
    settings_ = settings;
    SetUpCrowd(settings);
    report_.built = true;
    // Detour's public getTile is the const one; called through the plain pointer, the private
    // overload would be chosen.
    const dtNavMesh* constMesh = mesh_;
    const dtMeshTile* tile = constMesh->getTile(0);
    report_.polygons = tile && tile->header ? tile->header->polyCount : 0;
    report_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Comes last because Place needs the query, the crowd and settings_.
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i].agent && agents_[i].agent->isActiveAndEnabled()) Place(agents_[i], static_cast<int>(i));
}

void NavigationService::SetUpCrowd(const NavMeshBuildSettings& s) {
    crowd_ = dtAllocCrowd();
    // The largest agent radius the crowd is laid out for, never below 1 m: a radius of 0.4 gives
    // 1.0, a radius of 0.6 gives 1.2.
    crowd_->init(s.maxAgents, std::max(1.0f, 2 * s.agentRadius), mesh_);
    for (int q = 0; q < 4; ++q) {
        // Starts from Detour's own values, so what is not set here keeps its default. ParamsFor
        // refers to these four sets by index.
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(q);
        p.velBias = 0.5f;
        p.adaptiveDivs = kQualities[q].divs;
        p.adaptiveRings = kQualities[q].rings;
        p.adaptiveDepth = kQualities[q].depth;
        crowd_->setObstacleAvoidanceParams(q, &p);
    }
    // Entry i of filterMasks_ describes filter i of the crowd, and the two must stay in step.
    // Entry 0 admits all areas.
    filterMasks_.assign(1, NavMesh::AllAreas);
    crowd_->getEditableFilter(0)->setIncludeFlags(0xffff);
}

// Agents with the same mask share a filter. A new mask takes the next free one and keeps it until
// the mesh is rebuilt; once they are used up, filter 0 with all its areas is the answer.
int NavigationService::FilterFor(int areaMask) {
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
    int i = static_cast<int>(filterMasks_.size());
    filterMasks_.push_back(areaMask);
    crowd_->getEditableFilter(i)->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    return i;
}

// The result is the one shared filter, so it holds only until the next call with another mask.
const dtQueryFilter& NavigationService::QueryFilter(int areaMask) {
    queryFilter_.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    return queryFilter_;
}

// Finds the nearest point on the mesh within 2 m sideways and 4 m up or down, on areas the mask
// allows. `onMesh` has a meaning only when this returns true. The local filter keeps the method
// const and leaves the shared one alone.
bool NavigationService::Snap(const Vector3& p, int areaMask, dtPolyRef& ref, Vector3& onMesh) const {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    ref = 0;
    query_->findNearestPoly(F(p), kSearchExtents, &f, &ref, &onMesh.x);
    return ref != 0;
}

// ---------------------------------------------------------------------------------------------
// Agents.

void NavigationService::AddAgent(NavMeshAgent& a) {
    if (a.slot_ >= 0) return;
    int slot;
    if (!freeAgents_.empty()) {
        slot = freeAgents_.back();
        freeAgents_.pop_back();
    } else {
        slot = static_cast<int>(agents_.size());
        agents_.emplace_back();
    }
    AgentSlot& s = agents_[static_cast<size_t>(slot)];
    s = AgentSlot{};
    s.agent = &a;
    a.slot_ = slot;
    // Spread the refreshes of agents made together over several steps.
    s.sinceRefresh = tuning.targetRefreshInterval * static_cast<float>(slot % 5) / 5.0f;
    if (mesh_) Place(s, slot);
}

void NavigationService::RemoveAgent(NavMeshAgent& a) {
    if (a.slot_ < 0) return;
    AgentSlot& s = agents_[static_cast<size_t>(a.slot_)];
    Unplace(s);
    // The slot number is about to be reused, and a request left in the queue would go to the next
    // agent that gets it.
    std::erase(pathQueue_, a.slot_);
    freeAgents_.push_back(a.slot_);
    s = AgentSlot{};
    a.slot_ = -1;
    // A switched-off agent forgets its path, as it would its place in the crowd.
    a.velocity_ = Vector3(0);
    a.onNavMesh_ = a.hasPath_ = a.pathPending_ = false;
    a.remainingDistance_ = 0;
}

// Works out the crowd parameters from the agent's current fields. An agent that is stopped, has
// arrived or has no target gets speed 0 but stays in the crowd, so others still avoid it. The
// lower limits keep radius, height and acceleration above zero.
dtCrowdAgentParams NavigationService::ParamsFor(const AgentSlot& s, int slot) const {
    const NavMeshAgent& a = *s.agent;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.01f, a.acceleration);
    bool moving = s.hasTarget && !a.isStopped && !s.arrived;
    p.maxSpeed = moving ? std::max(0.0f, a.speed) : 0.0f;
    if (moving && a.stoppingDistance > 0) {
        // Brake so as to come to rest at the stopping distance, not beyond it.
        float left = std::max(0.0f, a.remainingDistance_ - a.stoppingDistance);
        // From v² = 2ad: with acceleration 8 and 1 m left, the limit is 4 m/s. The distance is the
        // one WriteBack stored in the step before.
        p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2 * p.maxAcceleration * left));
    }
    // Neighbours within this range are avoided; a short range keeps the avoidance cheap.
    p.collisionQueryRange = p.radius * tuning.neighbourRange;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = tuning.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
    if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Avoidance type 1 uses quality set 0 of SetUpCrowd, type 4 uses set 3.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidanceType) - 1);
    }
    // The shortcut test costs a ray per agent: each agent does it every few steps, in turn.
    if (tuning.visibilityEvery <= 1 || (stepCount_ + static_cast<uint32_t>(slot)) % static_cast<uint32_t>(tuning.visibilityEvery) == 0)
        p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    p.queryFilterType = static_cast<unsigned char>(s.applied.queryFilterType);
    p.userData = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
    return p;
}

// Puts the agent on the mesh near its transform and into the crowd. If there is no mesh nearby or
// no room, s.crowd stays negative and FixedStep tries again after retryPlace seconds; the warning
// comes once until a placing succeeds.
void NavigationService::Place(AgentSlot& s, int slot) {
    NavMeshAgent& a = *s.agent;
    Vector3 p = a.transform().position() - Vector3(0, a.baseOffset, 0);
    dtPolyRef ref;
    Vector3 onMesh;
    if (!Snap(p, a.areaMask, ref, onMesh)) {
        a.onNavMesh_ = false;
        if (!s.warnedOffMesh)
            Debug::LogWarning(Where(a) + ": not near the navigation mesh at (" + std::to_string(p.x) + ", " +
                              std::to_string(p.y) + ", " + std::to_string(p.z) + "); it waits until it is");
        s.warnedOffMesh = true;
        s.retryPlace = 0.5f;
        return;
    }
    // ParamsFor reads the filter from s.applied, so it has to be set first.
    s.applied.queryFilterType = static_cast<unsigned char>(FilterFor(a.areaMask));
    dtCrowdAgentParams params = ParamsFor(s, slot);
    s.crowd = crowd_->addAgent(F(onMesh), &params);
    if (s.crowd < 0) {
        if (!s.warnedOffMesh)
            Debug::LogWarning(Where(a) + ": the crowd is full (settings.maxAgents " + std::to_string(settings_.maxAgents) +
                              "); it waits for a place");
        s.warnedOffMesh = true;
        s.retryPlace = 1.0f;
        return;
    }
    s.applied = params;
    s.warnedOffMesh = false;
    a.onNavMesh_ = true;
    if (a.updatePosition) a.transform().SetPosition(onMesh + Vector3(0, a.baseOffset, 0));
    // Taken after the agent's own move; otherwise FixedStep would see that move as someone else's.
    s.version = a.transform().version();
    s.progressPos = onMesh;
    s.noProgress = 0;
    s.hasTarget = false;
    if (s.hasDestination) {
        // The new crowd agent knows no target, so the kept destination is asked for again in the
        // next step without waiting for the interval.
        s.destinationDirty = true;
        s.sinceRefresh = tuning.targetRefreshInterval;
    }
}

// Also works for a slot that is not in the crowd. The destination is kept and marked dirty, so a
// later Place takes the walk up again.
void NavigationService::Unplace(AgentSlot& s) {
    if (s.crowd >= 0 && crowd_) crowd_->removeAgent(s.crowd);
    s.crowd = -1;
    s.hasTarget = false;
    s.queued = false;
    if (s.hasDestination) s.destinationDirty = true;
    if (s.agent) s.agent->onNavMesh_ = false;
}

// Only notes the destination; FixedStep turns it into a path. An agent that already has a path
// follows it until the new one is there, so pathPending_ is not set for it here. The result tells
// whether the target lies near the mesh, and is true without a check while a rebuild is due.
bool NavigationService::SetDestination(NavMeshAgent& a, const Vector3& target) {
    a.destination_ = target;
    if (a.slot_ < 0) return false;
    AgentSlot& s = agents_[static_cast<size_t>(a.slot_)];
    s.hasDestination = true;
    s.destinationDirty = true;
    s.destination = target;
    if (!a.hasPath_) a.pathPending_ = true;
    if (dirty_) return true;   // the mesh is on its way
    if (!mesh_) return false;
    // A destination that creeps along (a chased player) is checked against the mesh only now and then.
    if (!s.checkedOnce || glm::length(target - s.lastChecked) > 1.0f) {
        dtPolyRef ref;
        Vector3 onMesh;
        s.lastCheckOk = Snap(target, a.areaMask, ref, onMesh);
        s.lastChecked = target;
        s.checkedOnce = true;
    }
    return s.lastCheckOk;
}

// The agent's own fields are cleared even when it has no slot. Its queue entry goes together with
// the queued flag, since Queue trusts that flag to keep a slot from being entered twice.
void NavigationService::ResetPath(NavMeshAgent& a) {
    a.hasPath_ = a.pathPending_ = false;
    a.remainingDistance_ = 0;
    a.pathStatus_ = NavMeshPathStatus::PathInvalid;
    if (a.slot_ < 0) return;
    AgentSlot& s = agents_[static_cast<size_t>(a.slot_)];
    s.hasDestination = s.destinationDirty = s.hasTarget = s.queued = s.arrived = false;
    std::erase(pathQueue_, a.slot_);
    if (s.crowd >= 0) crowd_->resetMoveTarget(s.crowd);
}

// The path is dropped first, even if the warp then fails. When no mesh is near, the agent stays
// where it was.
bool NavigationService::Warp(NavMeshAgent& a, const Vector3& position) {
    ResetPath(a);
    if (a.slot_ < 0 || !mesh_) return false;
    AgentSlot& s = agents_[static_cast<size_t>(a.slot_)];
    dtPolyRef ref;
    Vector3 onMesh;
    if (!Snap(position, a.areaMask, ref, onMesh)) return false;
    Unplace(s);
    // Place starts from the transform, so the move has to come before it.
    a.transform().SetPosition(onMesh + Vector3(0, a.baseOffset, 0));
    Place(s, a.slot_);
    return s.crowd >= 0;
}

// A slot waits in the queue once at most. A newer request overwrites requestRef and requestPos and
// keeps the old turn, so the latest target is the one searched for.
void NavigationService::Queue(AgentSlot& s, int slot) {
    if (s.queued) return;
    s.queued = true;
    pathQueue_.push_back(slot);
}

// Brings a changed destination to the crowd: cheaply, by moving the end of the current path, or
// through the queue for a full search. The agent must be in the crowd.
void NavigationService::RefreshTarget(AgentSlot& s, int slot) {
    NavMeshAgent& a = *s.agent;
    s.destinationDirty = false;
    s.sinceRefresh = 0;
    dtPolyRef ref;
    Vector3 onMesh;
    if (!Snap(s.destination, a.areaMask, ref, onMesh)) {
        crowd_->resetMoveTarget(s.crowd);
        s.hasTarget = s.queued = false;
        std::erase(pathQueue_, slot);
        a.hasPath_ = a.pathPending_ = false;
        a.pathStatus_ = NavMeshPathStatus::PathInvalid;
        return;
    }
    s.requestRef = ref;
    s.requestPos = onMesh;
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowd);
    // Sliding needs a finished path, a target that has moved less than slideDistance and a full
    // search that is recent enough, because a path stretched again and again drifts away from the
    // shortest one.
    bool canSlide = s.hasTarget && !s.queued && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                    glm::length(onMesh - s.target) < tuning.slideDistance && s.sinceFullPlan < tuning.replanInterval;
    if (!canSlide) {
        Queue(s, slot);
        return;
    }
    // Slide the end of the current path along the ground instead of searching again.
    ag->corridor.moveTargetPosition(F(onMesh), query_, crowd_->getFilter(ag->params.queryFilterType));
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, ag->corridor.getTarget());
    // The slide may stop short of the wanted point, so the point really reached is stored as the
    // target.
    s.target = V(ag->targetPos);
    s.slid = true;
    if (glm::length(s.target - onMesh) > 0.3f) Queue(s, slot);   // a wall in between: plan properly
}

void NavigationService::WriteBack(AgentSlot& s, float dt) {
    NavMeshAgent& a = *s.agent;
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowd);
    Vector3 pos = V(ag->npos), vel = V(ag->vel);
    a.velocity_ = vel;
    Transform& t = a.transform();
    if (a.updatePosition) t.SetPosition(pos + Vector3(0, a.baseOffset, 0));
    // Below 0.1 m/s (0.01 squared) the direction of the velocity says little, so the agent keeps
    // facing the way it did.
    if (a.updateRotation && vel.x * vel.x + vel.z * vel.z > 0.01f) {
        Quaternion want = Math::LookRotation(Vector3(vel.x, 0, vel.z));
        Quaternion have = t.rotation();
        float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(have) * want)));
        float step = a.angularSpeed * dt;
        // Turns by at most angularSpeed * dt: at 120 degrees per second and a step of 0.02 s that
        // is 2.4 degrees, so a turn of 24 degrees is blended by 0.1. The test for tiny angles
        // avoids dividing by almost zero.
        t.SetRotation(angle <= step || angle < 1e-3f ? want : glm::slerp(have, want, step / angle));
    }
    s.version = t.version();

    // What is left to walk: along the corners the crowd sees, then straight to the target.
    bool pending = s.queued || ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    a.pathPending_ = s.hasDestination && (pending || !s.hasTarget);
    if (!s.hasDestination) {
        a.remainingDistance_ = 0;
    } else if (!s.hasTarget || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.remainingDistance_ = glm::length(s.destination - pos);
    } else {
        float d = 0;
        Vector3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            Vector3 c = V(&ag->cornerVerts[i * 3]);
            d += glm::length(c - prev);
            prev = c;
        }
        // The crowd knows just the next few corners. If the last one is not the end of the path,
        // the rest counts as a straight line, so around further bends the result is too short.
        // Corners after 3 m and 4 m with the target 5 m beyond give 12 m.
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(s.target - prev);
        a.remainingDistance_ = d;
    }
    a.hasPath_ = s.hasTarget && ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
    a.pathStatus_ = ag->targetState == DT_CROWDAGENT_TARGET_FAILED ? NavMeshPathStatus::PathInvalid
                    : ag->partial                                  ? NavMeshPathStatus::PathPartial
                    : a.hasPath_                                   ? NavMeshPathStatus::PathComplete
                                                                   : NavMeshPathStatus::PathInvalid;
    // ParamsFor sets the speed to 0 from the next step on. The 1 cm of slack is needed because the
    // braking only creeps up to the stopping distance.
    s.arrived = s.hasTarget && !a.pathPending_ && a.stoppingDistance > 0 && a.remainingDistance_ <= a.stoppingDistance + 0.01f;

    // An agent that should be walking but gets nowhere is planned afresh.
    bool walking = s.hasTarget && !a.isStopped && !s.arrived && a.speed > 0 && a.remainingDistance_ > a.radius + 0.2f;
    // Progress is measured from a fixed point that moves on after 0.3 m, so an agent jittering on
    // the spot does not count as walking.
    if (!walking || glm::length(pos - s.progressPos) > 0.3f) {
        s.progressPos = pos;
        s.noProgress = 0;
    } else if ((s.noProgress += dt) > tuning.stuckTime) {
        s.noProgress = 0;
        // Asks for the same target again, but with a full search from where the agent stands now.
        s.requestRef = ag->targetRef;
        s.requestPos = V(ag->targetPos);
        Queue(s, a.slot_);
    }
}

void NavigationService::FixedStep(float dt) {
    EnsureBuilt();
    if (!crowd_) return;
    ++stepCount_;
    for (size_t i = 0; i < agents_.size(); ++i) {
        AgentSlot& s = agents_[i];
        if (!s.agent) continue;
        int slot = static_cast<int>(i);
        NavMeshAgent& a = *s.agent;
        if (s.crowd < 0) {
            // Counts down between attempts, so agents off the mesh do not search it in each step.
            if ((s.retryPlace -= dt) <= 0) Place(s, slot);
            if (s.crowd < 0) continue;
        }
        // Moved by someone else (a spawner, a cutscene): the agent goes there.
        if (a.transform().version() != s.version) {
            Vector3 p = a.transform().position() - Vector3(0, a.baseOffset, 0);
            // The version also changes when the position does not, for instance on a turn. Only a
            // shift of more than 1 cm from the crowd's position places the agent anew.
            if (glm::length(p - V(crowd_->getAgent(s.crowd)->npos)) > 0.01f) {
                Unplace(s);
                Place(s, slot);
                if (s.crowd < 0) continue;
            }
            s.version = a.transform().version();
        }
        if (FilterFor(a.areaMask) != s.applied.queryFilterType) {
            s.applied.queryFilterType = static_cast<unsigned char>(FilterFor(a.areaMask));
            s.hasTarget = false;
            if (s.hasDestination) s.destinationDirty = true;
        }
        s.sinceRefresh += dt;
        s.sinceFullPlan += dt;
        // A first target is handled at once; changes to a running one wait for the refresh
        // interval.
        if (s.hasDestination && s.destinationDirty && (!s.hasTarget || s.sinceRefresh >= tuning.targetRefreshInterval))
            RefreshTarget(s, slot);
        else if (s.hasTarget && s.slid && s.sinceFullPlan >= tuning.replanInterval) {
            // A path that has been slid gets a full search to its present end once the last one is
            // replanInterval old.
            s.requestRef = crowd_->getAgent(s.crowd)->targetRef;
            s.requestPos = V(crowd_->getAgent(s.crowd)->targetPos);
            Queue(s, slot);
        }
    }
    // Full path searches, a few per step, oldest request first.
    int started = 0;
    while (!pathQueue_.empty() && started < tuning.maxPathRequestsPerStep) {
        int slot = pathQueue_.front();
        pathQueue_.erase(pathQueue_.begin());
        AgentSlot& s = agents_[static_cast<size_t>(slot)];
        s.queued = false;
        // Requests that no longer apply are dropped without using up one of this step's searches.
        if (!s.agent || s.crowd < 0 || !s.hasDestination) continue;
        crowd_->requestMoveTarget(s.crowd, s.requestRef, F(s.requestPos));
        s.target = s.requestPos;
        s.hasTarget = true;
        s.slid = false;
        s.sinceFullPlan = 0;
        ++started;
    }
    for (size_t i = 0; i < agents_.size(); ++i) {
        AgentSlot& s = agents_[i];
        if (!s.agent || s.crowd < 0) continue;
        // Done after the queue, so an agent whose search was just requested gets its speed in this
        // same step.
        dtCrowdAgentParams p = ParamsFor(s, static_cast<int>(i));
        const dtCrowdAgentParams& o = s.applied;
        // Unchanged agents are left alone. pathOptimizationRange needs no test because it follows
        // from the radius, and userData stays the same for a slot.
        if (p.maxSpeed != o.maxSpeed || p.maxAcceleration != o.maxAcceleration || p.radius != o.radius ||
            p.height != o.height || p.updateFlags != o.updateFlags || p.obstacleAvoidanceType != o.obstacleAvoidanceType ||
            p.queryFilterType != o.queryFilterType || p.separationWeight != o.separationWeight ||
            p.collisionQueryRange != o.collisionQueryRange) {
            crowd_->updateAgentParameters(s.crowd, &p);
            s.applied = p;
        }
    }
    crowd_->update(dt, nullptr);
    for (auto& s : agents_)
        if (s.agent && s.crowd >= 0) WriteBack(s, dt);
}

// ---------------------------------------------------------------------------------------------
// Queries.

bool NavigationService::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    EnsureBuilt();
    // Written as a negation so that NaN is refused along with negative distances.
    if (!query_ || !(maxDistance >= 0)) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vector3 nearest;
    query_->findNearestPoly(F(p), ext, &QueryFilter(areaMask), &ref, &nearest.x);
    if (!ref) return false;
    float d = glm::length(nearest - p);
    // The search covers a box, whose corners lie farther out than maxDistance: with 1 m, a point
    // 0.9 m away along both x and z is found but, at 1.27 m, refused.
    if (d > maxDistance) return false;
    unsigned short flags = 0;
    mesh_->getPolyFlags(ref, &flags);
    hit.position = nearest;
    hit.distance = d;
    hit.mask = flags;
    hit.hit = true;
    return true;
}

bool NavigationService::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    EnsureBuilt();
    if (!query_) return false;
    const dtQueryFilter& f = QueryFilter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    query_->findNearestPoly(F(from), kSearchExtents, &f, &startRef, &start.x);
    query_->findNearestPoly(F(to), kSearchExtents, &f, &endRef, &end.x);
    if (!startRef || !endRef) return false;
    int npolys = 0;
    query_->findPath(startRef, endRef, F(start), F(end), &f, polys_.data(), &npolys, kMaxPath);
    if (npolys == 0) return false;
    // When the goal cannot be reached, Detour returns the way to the polygon nearest to it. The
    // end is then moved onto that last polygon, so the corners stop where the path really does.
    bool partial = polys_[static_cast<size_t>(npolys - 1)] != endRef;
    if (partial) query_->closestPointOnPoly(polys_[static_cast<size_t>(npolys - 1)], F(end), &end.x, nullptr);
    int ncorners = 0;
    query_->findStraightPath(F(start), F(end), polys_.data(), npolys, straight_.data(), nullptr, nullptr, &ncorners, kMaxPath);
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(V(&straight_[static_cast<size_t>(i) * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return ncorners > 0;
}

// Returns true when something blocks the line, as a physics ray does. False means a free line, or
// that there is no mesh at or near the start; only the free line fills in position and distance.
bool NavigationService::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    EnsureBuilt();
    if (!query_) return false;
    const dtQueryFilter& f = QueryFilter(areaMask);
    dtPolyRef ref = 0;
    Vector3 start;
    query_->findNearestPoly(F(from), kSearchExtents, &f, &ref, &start.x);
    if (!ref) return false;
    float t = 0;
    Vector3 normal(0);
    int n = 0;
    query_->raycast(ref, F(start), F(to), &f, &t, &normal.x, polys_.data(), &n, kMaxPath);
    if (t > 1) {   // reached the end unblocked
        hit.position = to;
        hit.distance = glm::length(to - start);
        return false;
    }
    // t is the fraction of the way covered: from x = 0 to x = 10 with t = 0.3, the hit is at x = 3
    // and the distance is 3.
    hit.position = start + (to - start) * t;
    hit.normal = normal;
    hit.distance = glm::length(hit.position - start);
    hit.hit = true;
    return true;
}

// The mesh in use has its own copy of the data and is not affected; a later build takes the data
// from disk or makes it again.
void NavigationService::LowMemory() { NavMeshCache::ClearMemory(); }
