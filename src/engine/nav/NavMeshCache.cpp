/*
 * Keeps built meshes in a small most-recent-first list in memory and, with a data folder, in
 * checksummed files. A caller makes a Key from the build input, asks Find for it and, on a miss,
 * builds the mesh and hands it to Store. Both put the entry at the front of the same list, and the
 * last one drops out when the list grows past kMemoryEntries.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <utility>

#include "platform/Debug.h"

namespace {
constexpr char kMagic[4] = {'G', 'S', 'N', 'M'};
constexpr uint32_t kFormat = 1;   // bump when the builder's output changes for the same input
constexpr size_t kMemoryEntries = 8;

// Written and read as raw bytes, so the layout is part of the file format: 32 bytes without
// padding, in the machine's byte order. A changed layout needs a new kFormat.
struct FileHeader {
    char magic[4];
    uint32_t format;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};

// FNV-1a hash; passing the previous result as h continues it, so several arrays hash as one
// stream. An empty array leaves h unchanged.
uint64_t Fnv(const void* p, size_t n, uint64_t h) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::list<std::pair<uint64_t, NavMeshCache::Data>>& Memory() {
    static std::list<std::pair<uint64_t, NavMeshCache::Data>> m;
    return m;
}
} // namespace

uint64_t NavMeshCache::Key(const NavMeshInput& in, const NavMeshBuildSettings& s) {
    uint64_t h = 14695981039346656037ull;
    h = Fnv(&kFormat, sizeof kFormat, h);
    // These are the settings that NavMeshBuilder reads; maxAgents does not affect the mesh. A new
    // setting that does must be added, or an old mesh would be found for the changed value.
    const float fields[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                            s.minRegionArea};
    h = Fnv(fields, sizeof fields, h);
    h = Fnv(in.vertices.data(), in.vertices.size() * sizeof(float), h);
    h = Fnv(in.triangles.data(), in.triangles.size() * sizeof(int), h);
    h = Fnv(in.areas.data(), in.areas.size(), h);
    // Volumes and solids are hashed as raw memory, so padding in those structs could make equal
    // inputs differ.
    h = Fnv(in.blocked.data(), in.blocked.size() * sizeof(NavMeshInput::Volume), h);
    h = Fnv(in.solids.data(), in.solids.size() * sizeof(NavMeshInput::Solid), h);
    return h;
}

std::string NavMeshCache::FilePath(const std::string& dataDir, uint64_t key) {
    char name[32];
    // Sixteen hex digits with leading zeros: key 255 becomes 00000000000000ff.bin.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(dataDir) / "navmesh" / name).string();
}

NavMeshCache::Data NavMeshCache::Find(uint64_t key, const std::string& dataDir, Source& from) {
    from = Source::None;
    auto& mem = Memory();
    for (auto it = mem.begin(); it != mem.end(); ++it)
        if (it->first == key) {
            mem.splice(mem.begin(), mem, it);   // most recent first
            from = Source::Memory;
            return mem.front().second;
        }
    if (dataDir.empty()) return nullptr;
    std::string path = FilePath(dataDir, key);
    std::error_code ec;
    // No file is an ordinary miss and gives no warning; the checks below warn, since a file was
    // there.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::ifstream f(path, std::ios::binary);
    FileHeader h{};
    auto bad = [&](const char* why) {
        Debug::LogWarning("navigation mesh cache " + path + ": " + why + "; building the mesh again");
        return nullptr;
    };
    if (!f.read(reinterpret_cast<char*>(&h), sizeof h)) return bad("the file is too short");
    if (std::memcmp(h.magic, kMagic, 4) != 0 || h.format != kFormat) return bad("not a cache file of this version");
    if (h.key != key) return bad("it belongs to other geometry");
    // Tested before the allocation, so a damaged size cannot ask for more than 256 MiB.
    if (h.size == 0 || h.size > (256u << 20)) return bad("its size is wrong");
    auto data = std::make_shared<std::vector<unsigned char>>(h.size);
    if (!f.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(h.size))) return bad("the file is cut short");
    if (Fnv(data->data(), data->size(), 14695981039346656037ull) != h.checksum) return bad("its contents are damaged");
    Data shared = std::move(data);
    mem.emplace_front(key, shared);
    // Dropping an entry does not free data that a caller still shares.
    if (mem.size() > kMemoryEntries) mem.pop_back();
    from = Source::Disk;
    return shared;
}

// The data must not be null when a data folder is given, since its size and bytes are written.
void NavMeshCache::Store(uint64_t key, const Data& data, const std::string& dataDir) {
    auto& mem = Memory();
    mem.remove_if([&](auto& e) { return e.first == key; });
    mem.emplace_front(key, data);
    if (mem.size() > kMemoryEntries) mem.pop_back();
    if (dataDir.empty()) return;
    std::string path = FilePath(dataDir, key);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written aside and renamed, so a crash never leaves a half file under the real name.
    std::string temp = path + ".tmp";
    {
        // The block closes the stream before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        FileHeader h{};
        std::memcpy(h.magic, kMagic, 4);
        h.format = kFormat;
        h.key = key;
        h.size = data->size();
        h.checksum = Fnv(data->data(), data->size(), 14695981039346656037ull);
        f.write(reinterpret_cast<const char*>(&h), sizeof h);
        f.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
        if (!f) {
            Debug::LogWarning("navigation mesh cache " + path + ": cannot write it; the mesh is kept in memory only");
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) Debug::LogWarning("navigation mesh cache " + path + ": " + ec.message());
}

void NavMeshCache::ClearMemory() { Memory().clear(); }
