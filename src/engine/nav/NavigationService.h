#pragma once
// The "nav" service: the scene's navigation mesh (built lazily after a NavMeshSurface appears,
// from the cache when the geometry was seen before) and the crowd that steers every agent.
// Each fixed step, before physics: agents join or leave, destinations are refreshed (staggered,
// so a hundred chasers do not plan a hundred paths in one step), the crowd moves, and agents
// write their new poses to their objects.
#include <cstdint>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/EngineService.h"
#include "platform/Navigation.h"

struct EngineSettings;

class NavigationService final : public EngineService {
public:
    explicit NavigationService(const EngineSettings& settings);
    ~NavigationService() override;
    const char* Name() const override { return "nav"; }
    static NavigationService* Instance() { return instance_; }

    void FixedStep(float dt) override;
    void SceneLoaded(const SceneInfo&) override { EnsureBuilt(); }
    // Other levels' meshes go; the running one is kept, and the disk copies stay.
    void LowMemory() override;

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void BuildNow();
    void EnsureBuilt() {
        if (dirty_) Build();
    }

    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    bool SetDestination(NavMeshAgent& a, const Vector3& target);
    void ResetPath(NavMeshAgent& a);
    bool Warp(NavMeshAgent& a, const Vector3& position);

    bool SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int areaMask);
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask);
    bool available() {
        EnsureBuilt();
        return mesh_ != nullptr;
    }

    struct BuildReport {
        bool built = false;         // a mesh exists
        bool fromMemory = false;    // taken from this process's cache
        bool fromDisk = false;      // taken from the save folder's cache
        double milliseconds = 0;    // the whole build, geometry gathering included
        uint64_t key = 0;           // content hash of geometry and settings
        int inputTriangles = 0;
        int polygons = 0;
        std::string error;
    };
    const BuildReport& lastBuild() const { return report_; }

    // Crowd steering knobs, tuned for a hundred chasers in well under a millisecond.
    struct Tuning {
        int maxPathRequestsPerStep = 6;    // full path searches started per step; the rest wait
        float targetRefreshInterval = 0.1f; // a moving destination is followed this often [s]
        float replanInterval = 1.0f;       // a followed destination is planned afresh this often [s]
        float slideDistance = 3.0f;        // destination moves shorter than this slide the old path [m]
        float stuckTime = 1.5f;            // no progress this long while walking plans afresh [s]
        int visibilityEvery = 4;           // path shortcut test every this many steps per agent
        float separationWeight = 1;        // how hard agents keep apart [>= 0]
        // Agents and walls within this many radii are avoided. Short: cheaper, and a crowd flows
        // better through doorways (measured: 30 agents through a 4 m door, 14 s against 19 s at 8).
        float neighbourRange = 2.5f;
    };
    Tuning tuning;

private:
    struct AgentSlot {
        NavMeshAgent* agent = nullptr;
        int crowd = -1;                   // crowd index, -1 while not placed
        uint32_t version = 0;             // transform version after our last write
        float retryPlace = 0;             // [s] until the next try to place it
        bool warnedOffMesh = false;
        bool hasDestination = false, destinationDirty = false, queued = false, slid = false;
        Vector3 destination{0, 0, 0};
        Vector3 lastChecked{0, 0, 0};
        bool checkedOnce = false, lastCheckOk = false;
        float sinceRefresh = 0, sinceFullPlan = 0;
        Vector3 target{0, 0, 0};          // where the crowd is taking it
        dtPolyRef requestRef = 0;
        Vector3 requestPos{0, 0, 0};
        bool hasTarget = false;
        bool arrived = false;
        Vector3 progressPos{0, 0, 0};
        float noProgress = 0;
        dtCrowdAgentParams applied{};
    };

    void Build();
    void DestroyMesh();
    void SetUpCrowd(const NavMeshBuildSettings& s);
    int FilterFor(int areaMask);
    dtCrowdAgentParams ParamsFor(const AgentSlot& s, int slot) const;
    void Place(AgentSlot& s, int slot);
    void Unplace(AgentSlot& s);
    void Queue(AgentSlot& s, int slot);
    void RefreshTarget(AgentSlot& s, int slot);
    void WriteBack(AgentSlot& s, float dt);
    bool Snap(const Vector3& p, int areaMask, dtPolyRef& ref, Vector3& onMesh) const;
    const dtQueryFilter& QueryFilter(int areaMask);

    static NavigationService* instance_;
    std::string dataDir_;
    std::vector<Ref<NavMeshSurface>> surfaces_;
    std::vector<AgentSlot> agents_;
    std::vector<int> freeAgents_;
    std::vector<int> pathQueue_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    NavMeshBuildSettings settings_;
    std::vector<int> filterMasks_;     // crowd filter index -> area mask
    dtQueryFilter queryFilter_;
    BuildReport report_;
    bool dirty_ = false;
    uint32_t stepCount_ = 0;
    std::vector<dtPolyRef> polys_;
    std::vector<float> straight_;
};
