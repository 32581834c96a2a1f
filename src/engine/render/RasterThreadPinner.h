#pragma once
// Pins a software rasteriser's threads one to a core as they appear. A raster thread is known
// by the name it gives itself once it first runs, and on a busy machine that can be after the
// renderer first looks (seen on two loaded cores: one llvmpipe thread of two still unnamed at
// start-up, so it ran unpinned all run and the frame went unsliced). So the pinner is asked
// again until it has seen as many threads as the rasteriser starts, and a thread's core follows
// from its number, not from the order in which the threads happened to be found.
#include <string>
#include <vector>

class RasterThreadPinner {
public:
    // How many raster threads Mesa's llvmpipe starts: LP_NUM_THREADS when it starts with a
    // number, otherwise one per core the process may use, and none on a single core (it then draws on
    // the submitting thread).
    static int LlvmpipeThreads(const char* lpNumThreads, int allowedCores);

    RasterThreadPinner() = default;
    // Threads named namePrefix followed by their number, `expected` of them, over these cores.
    // With fewer than two cores there is nothing to spread: nothing is expected or pinned.
    RasterThreadPinner(std::string namePrefix, int expected, std::vector<int> cores);

    // Pins each thread that has taken its name since the last look, thread n to core n (round
    // robin). Returns complete().
    bool Update();
    // Every expected thread has been seen (pinned, or refused by the system).
    bool complete() const { return seen() >= expected_; }
    // Every expected thread is pinned one to a core: the rasteriser may take the frame whole.
    bool allPinned() const { return expected_ > 0 && pinned_ >= expected_; }
    int expected() const { return expected_; }
    int seen() const { return static_cast<int>(seen_.size()); }
    int pinned() const { return pinned_; }
    const std::vector<int>& cores() const { return cores_; }

private:
    std::string prefix_;
    int expected_ = 0;
    std::vector<int> cores_;
    std::vector<int> seen_;   // thread ids already handled
    int pinned_ = 0;
};
