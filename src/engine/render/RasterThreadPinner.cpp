#include "engine/render/RasterThreadPinner.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/RasterThreads.h"

namespace {

// The number after the prefix in a thread's name; -1 if there is none.
int NumberAfter(const std::string& name, size_t prefixLength) {
    if (name.size() <= prefixLength) return -1;
    char* end = nullptr;
    long n = std::strtol(name.c_str() + prefixLength, &end, 10);
    if (end == name.c_str() + prefixLength || *end != '\0' || n < 0) return -1;
    return static_cast<int>(n);
}

} // namespace

int RasterThreadPinner::LlvmpipeThreads(const char* lpNumThreads, int allowedCores) {
    if (lpNumThreads) {
        // Read as Mesa reads it: leading digits count (in any C base), text without them does not.
        char* end = nullptr;
        long n = std::strtol(lpNumThreads, &end, 0);
        if (end != lpNumThreads) return static_cast<int>(std::clamp(n, 0L, 1024L));
    }
    return allowedCores > 1 ? allowedCores : 0;
}

RasterThreadPinner::RasterThreadPinner(std::string namePrefix, int expected, std::vector<int> cores)
    : prefix_(std::move(namePrefix)), expected_(cores.size() < 2 ? 0 : std::max(0, expected)), cores_(std::move(cores)) {}

bool RasterThreadPinner::Update() {
    if (complete()) return true;
    for (const RasterThreads::Named& t : RasterThreads::FindNamed(prefix_)) {
        if (std::find(seen_.begin(), seen_.end(), t.id) != seen_.end()) continue;
        int n = NumberAfter(t.name, prefix_.size());
        if (n < 0) n = seen();   // unnumbered: in the order found
        seen_.push_back(t.id);
        if (RasterThreads::Pin(t.id, cores_[static_cast<size_t>(n) % cores_.size()])) ++pinned_;
    }
    return complete();
}
