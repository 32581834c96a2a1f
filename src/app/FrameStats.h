#pragma once
// --frame-stats: what a windowed run cost, in one line on standard output when it ends:
//   frame-stats {"frames":N,"fps":F,"p50":ms,"p99":ms,"max":ms,"cpuMsPerFrame":ms,...}
// Frame times are the loop's wall-clock lengths (sleeps to hold the frame rate included, so a
// capped run reads its cap); CPU is the whole process's (the rasteriser's threads too), the
// battery's proxy. The first frame is left out of the times: it carries the start.
#include <cstdint>
#include <string>
#include <vector>

class FrameStats {
public:
    // One finished frame: its wall-clock length and the process's CPU time it took [ms].
    void Add(double frameMs, double cpuMs);
    // Zombies in the player's view this frame (a level only).
    void AddInView(int enemies);
    int64_t frames() const { return static_cast<int64_t>(frameMs_.size()); }
    // Nearest rank: the smallest frame time with at least p % of the frames at or below it [ms].
    double Percentile(double p) const;
    double FramesPerSecond() const;
    double CpuMsPerFrame() const;
    double MaxMs() const;

    // Figures of the run told apart from the frames [ms; negative: not measured].
    double firstFrameMs = -1;   // from the process's start to the end of its first frame
    double levelLoadMs = -1;    // a level started from the command line, its navigation mesh included

    std::string Line() const;

    // The process: CPU time used so far by every thread [ms], the most memory it held [MB], and
    // how long ago it started [ms; -1 where the system does not say].
    static double ProcessCpuMs();
    static double PeakRssMb();
    static double ProcessAgeMs();

private:
    std::vector<double> frameMs_;
    double cpuMs_ = 0, wallMs_ = 0;
    int64_t inViewFrames_ = 0, inViewSum_ = 0;
    int inViewMax_ = 0, inViewMin_ = -1;
};
