#pragma once
// A software rasteriser's worker threads, one to a core. Mesa's llvmpipe starts one raster
// thread per core the process may use and wakes them all at each flush; the kernel tends to
// wake them on the core that woke them, so on two cores both can queue on one while the other
// idles for a whole time slice (measured: 4 ms waits in 8 ms frames). Pinned one to a core they
// never share, and the submitting thread, left free, takes whatever core is idle.
#include <string>
#include <vector>

class RasterThreads {
public:
    struct Named {
        int id;
        std::string name;
    };
    // Threads of this process whose name starts with the prefix (Linux; none elsewhere).
    static std::vector<Named> FindNamed(const std::string& namePrefix);
    // The same, by thread id only.
    static std::vector<int> Find(const std::string& namePrefix);
    // The cores this process may run on, in rising order.
    static std::vector<int> AllowedCores();
    // The one core a thread may run on; -1 if it may run on several (or cannot be asked).
    static int PinnedCore(int threadId);
    // Lets the thread run on that core only; false if the system refuses.
    static bool Pin(int threadId, int core);
    // Pins the threads in turn to the cores, round robin; returns how many were pinned. With a
    // single core there is nothing to spread and nothing is pinned.
    static int Spread(const std::vector<int>& threadIds, const std::vector<int>& cores);
    // Lets each thread run on any of the cores again (what the benchmark compares against).
    static int Free(const std::vector<int>& threadIds, const std::vector<int>& cores);
    // The rasteriser's threads, if this is one whose threads we know by name.
    static std::vector<int> OfRasteriser(const char* glRenderer);
};
