/*
 * Gathers frame times and zombie counts during a run and turns them into one line of figures at
 * its end. The caller passes finished frames to Add and AddInView and sets the two public load
 * times itself; Line then asks the other methods for the rates and percentiles. The static
 * functions read the process's figures from the system and touch none of the gathered state.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

void FrameStats::Add(double frameMs, double cpuMs) {
    frameMs_.push_back(frameMs);
    wallMs_ += frameMs;
    cpuMs_ += cpuMs;
}

void FrameStats::AddInView(int enemies) {
    ++inViewFrames_;
    inViewSum_ += enemies;
    inViewMax_ = std::max(inViewMax_, enemies);
    // A negative minimum means no frame yet, so the first count replaces it.
    inViewMin_ = inViewMin_ < 0 ? enemies : std::min(inViewMin_, enemies);
}

double FrameStats::Percentile(double p) const {
    if (frameMs_.empty()) return 0;
    // Sorts a copy, as the frames stay in the order they came.
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    // With 5 frames, p = 50 gives ceil(2.5) = 3, the third smallest. p = 0 gives rank 0, which the
    // clamp below lifts to 1.
    auto rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Frames over total time, not a mean of rates: 10 ms and 30 ms give 2000 / 40 = 50.
double FrameStats::FramesPerSecond() const { return wallMs_ > 0 ? 1000.0 * static_cast<double>(frameMs_.size()) / wallMs_ : 0; }

double FrameStats::CpuMsPerFrame() const { return frameMs_.empty() ? 0 : cpuMs_ / static_cast<double>(frameMs_.size()); }

double FrameStats::MaxMs() const { return frameMs_.empty() ? 0 : *std::max_element(frameMs_.begin(), frameMs_.end()); }

std::string FrameStats::Line() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "frame-stats {\"frames\":%lld,\"fps\":%.1f,\"p50\":%.2f,\"p99\":%.2f,\"max\":%.2f,\"cpuMsPerFrame\":%.2f,"
                  "\"peakRssMb\":%.1f",
                  static_cast<long long>(frames()), FramesPerSecond(), Percentile(50), Percentile(99), MaxMs(), CpuMsPerFrame(),
                  PeakRssMb());
    // The brace is still open here; unmeasured figures are left out and the return closes it.
    std::string line = buf;
    if (firstFrameMs >= 0) {
        std::snprintf(buf, sizeof buf, ",\"firstFrameMs\":%.0f", firstFrameMs);
        line += buf;
    }
    if (levelLoadMs >= 0) {
        std::snprintf(buf, sizeof buf, ",\"levelLoadMs\":%.0f", levelLoadMs);
        line += buf;
    }
    if (inViewFrames_ > 0) {
        std::snprintf(buf, sizeof buf, ",\"zombiesInView\":{\"min\":%d,\"mean\":%.1f,\"max\":%d}", inViewMin_,
                      static_cast<double>(inViewSum_) / static_cast<double>(inViewFrames_), inViewMax_);
        line += buf;
    }
    return line + "}";
}

double FrameStats::ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double FrameStats::PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

double FrameStats::ProcessAgeMs() {
#ifdef __linux__
    // Field 22 of /proc/self/stat: the start, in clock ticks after boot, on the boot-time clock.
    std::ifstream f("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');   // the program's name may hold spaces
    if (close == std::string::npos) return -1;
    // Skips the bracket and the space after it, so the first word read is field 3, where the loop
    // starts counting.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i != 22) continue;
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        // At 100 ticks a second, 5000 ticks are 50000 ms after boot.
        double startMs = std::stod(field) * 1000.0 / ticks;
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - startMs;
    }
#endif
    return -1;
}
