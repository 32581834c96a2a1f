#pragma once
// Built navigation meshes by content: a hash of the input triangles and the build settings names
// the result, kept in memory for the process (a level loaded again is ready at once) and, with a
// save folder, on disk under <dataDir>/navmesh/ (the next run skips the build too).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMeshInput.h"
#include "platform/Navigation.h"

class NavMeshCache {
public:
    using Data = std::shared_ptr<const std::vector<unsigned char>>;
    enum class Source { None, Memory, Disk };

    static uint64_t Key(const NavMeshInput& input, const NavMeshBuildSettings& settings);
    // The cached data for `key`, from memory, else from `dataDir` (when not empty). A damaged file
    // is reported (naming it) and ignored.
    static Data Find(uint64_t key, const std::string& dataDir, Source& from);
    static void Store(uint64_t key, const Data& data, const std::string& dataDir);
    static void ClearMemory();
    static std::string FilePath(const std::string& dataDir, uint64_t key);
};
