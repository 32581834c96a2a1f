/*
 * Finds threads of this process by name under /proc/self/task and narrows or widens the set of
 * cores each may run on through Linux affinity calls. The ids found are what the pinning calls
 * take, and AllowedCores can supply the cores to spread them over. No state is kept between calls.
 * Off Linux the lookups come back empty and the pinning calls report nothing done.
 */
#include "engine/render/RasterThreads.h"

#include <fstream>

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#endif

std::vector<RasterThreads::Named> RasterThreads::FindNamed(const std::string& namePrefix) {
    std::vector<Named> found;
#ifdef __linux__
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return found;
    while (const dirent* e = readdir(dir)) {
        // The directory also lists "." and "..", which are not thread ids and would make std::stoi
        // throw.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        // A thread can end between readdir and this read; getline then fails and the thread is
        // left out.
        if (std::getline(comm, name) && name.compare(0, namePrefix.size(), namePrefix) == 0)
            found.push_back({std::stoi(e->d_name), name});
    }
    closedir(dir);
#else
    (void)namePrefix;
#endif
    return found;
}

std::vector<int> RasterThreads::Find(const std::string& namePrefix) {
    std::vector<int> ids;
    for (const Named& t : FindNamed(namePrefix)) ids.push_back(t.id);
    return ids;
}

std::vector<int> RasterThreads::AllowedCores() {
    std::vector<int> cores;
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
#endif
    return cores;
}

int RasterThreads::PinnedCore(int threadId) {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(threadId, sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return c;
#else
    (void)threadId;
#endif
    return -1;
}

bool RasterThreads::Pin(int threadId, int core) {
#ifdef __linux__
    // CPU_SET needs a core inside the fixed-size mask, so others are refused first.
    if (core < 0 || core >= CPU_SETSIZE) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(threadId, sizeof set, &set) == 0;
#else
    (void)threadId;
    (void)core;
    return false;
#endif
}

int RasterThreads::Spread(const std::vector<int>& threadIds, const std::vector<int>& cores) {
    if (cores.size() < 2) return 0;
    int done = 0;
    // Three threads over cores {0, 2} get 0, 2 and 0; a refused thread still uses up its turn.
    for (size_t i = 0; i < threadIds.size(); ++i)
        if (Pin(threadIds[i], cores[i % cores.size()])) ++done;
    return done;
}

int RasterThreads::Free(const std::vector<int>& threadIds, const std::vector<int>& cores) {
    if (cores.empty()) return 0;
    int done = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    for (int id : threadIds)
        if (sched_setaffinity(id, sizeof set, &set) == 0) ++done;
#else
    (void)threadIds;
#endif
    return done;
}

std::vector<int> RasterThreads::OfRasteriser(const char* glRenderer) {
    if (glRenderer && std::string(glRenderer).find("llvmpipe") != std::string::npos) return Find("llvmpipe-");
    return {};
}
