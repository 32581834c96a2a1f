// A software rasteriser's threads are pinned one to a core, so a flush never queues two of them
// on one core while another idles; where that is done the frame is no longer sliced.
#include "OffscreenRender.h"

#include <epoxy/gl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <set>
#include <thread>

#include "engine/render/RasterThreadPinner.h"
#include "engine/render/RasterThreads.h"

namespace {

// A named thread that waits until told to stop. A late one takes its name only when told, as a
// raster thread may on a busy machine.
struct Worker {
    std::atomic<bool> go{false}, named{false}, stop{false};
    std::atomic<int> id{0};
    std::thread thread;
    explicit Worker(const char* name, bool late = false) {
        go = !late;
        thread = std::thread([this, name] {
            id = static_cast<int>(gettid());
            while (!go && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pthread_setname_np(pthread_self(), name);
            named = true;
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        if (!late) WaitNamed();
        while (id == 0) std::this_thread::yield();
    }
    void Name() {
        go = true;
        WaitNamed();
    }
    void WaitNamed() {
        while (!named) std::this_thread::yield();
    }
    ~Worker() {
        stop = true;
        thread.join();
    }
};

} // namespace

TEST(RasterThreads, SpreadPinsThreadsInTurnAndFreeReleasesThem) {
    std::vector<int> cores = RasterThreads::AllowedCores();
    ASSERT_FALSE(cores.empty());
    Worker a("gs-test-work-a"), b("gs-test-work-b"), c("gs-test-work-c");
    std::vector<int> ids = RasterThreads::Find("gs-test-work-");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(RasterThreads::Find("gs-no-such-thread").empty());
    for (int id : ids) EXPECT_EQ(RasterThreads::PinnedCore(id), cores.size() == 1 ? cores[0] : -1);

    // One core: nothing to spread, nothing pinned.
    EXPECT_EQ(RasterThreads::Spread(ids, {cores[0]}), 0);
    if (cores.size() < 2) GTEST_SKIP() << "this process may run on one core only";
    for (int id : ids) EXPECT_EQ(RasterThreads::PinnedCore(id), -1);

    // Two cores and three threads: round robin, so the third shares the first's core.
    std::vector<int> two = {cores[0], cores[1]};
    std::sort(ids.begin(), ids.end());
    int pinned = RasterThreads::Spread(ids, two);
    if (pinned == 0) GTEST_SKIP() << "this machine does not let threads be pinned";
    EXPECT_EQ(pinned, 3);
    EXPECT_EQ(RasterThreads::PinnedCore(ids[0]), cores[0]);
    EXPECT_EQ(RasterThreads::PinnedCore(ids[1]), cores[1]);
    EXPECT_EQ(RasterThreads::PinnedCore(ids[2]), cores[0]);

    EXPECT_EQ(RasterThreads::Free(ids, cores), 3);
    for (int id : ids) EXPECT_EQ(RasterThreads::PinnedCore(id), -1);
}

TEST(RasterThreadPinner, ExpectsAsManyThreadsAsLlvmpipeStarts) {
    struct Case {
        const char* lpNumThreads;
        int cores;
        int threads;
    } cases[] = {
        {nullptr, 2, 2}, {nullptr, 8, 8}, {nullptr, 1, 0},   // one per core, none on one core
        {"3", 2, 3},     {"0", 4, 0},     {"1", 1, 1},       // the variable wins
        {"0x3", 2, 3},   {"2x", 4, 2},                       // read as C reads a number
        {"", 4, 4},      {"many", 4, 4},                     // no number: the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterThreadPinner::LlvmpipeThreads(c.lpNumThreads, c.cores), c.threads)
            << (c.lpNumThreads ? c.lpNumThreads : "(unset)") << " on " << c.cores << " cores";
}

// The threads a pinner has not met yet are pinned when they take their name, each to the core
// its number gives, whichever took its name first.
TEST(RasterThreadPinner, PinsAThreadThatTakesItsNameLateToTheCoreOfItsNumber) {
    std::vector<int> cores = RasterThreads::AllowedCores();
    if (cores.size() < 2) GTEST_SKIP() << "this process may run on one core only";
    const std::vector<int> two = {cores[0], cores[1]};
    for (int late : {0, 1}) {
        SCOPED_TRACE("late thread " + std::to_string(late));
        Worker slow(late == 0 ? "gs-test-late-0" : "gs-test-late-1", true);
        Worker early(late == 0 ? "gs-test-late-1" : "gs-test-late-0");
        RasterThreadPinner pinner("gs-test-late-", 2, two);

        EXPECT_FALSE(pinner.Update()) << "only one of the two has its name";
        if (pinner.pinned() == 0) GTEST_SKIP() << "this machine does not let threads be pinned";
        EXPECT_EQ(pinner.seen(), 1);
        EXPECT_EQ(pinner.pinned(), 1);
        EXPECT_FALSE(pinner.allPinned());
        EXPECT_EQ(RasterThreads::PinnedCore(early.id), two[1 - late]);
        EXPECT_EQ(RasterThreads::PinnedCore(slow.id), -1);

        slow.Name();
        EXPECT_TRUE(pinner.Update());
        EXPECT_EQ(pinner.pinned(), 2);
        EXPECT_TRUE(pinner.allPinned());
        EXPECT_EQ(RasterThreads::PinnedCore(slow.id), two[late]);
        EXPECT_EQ(RasterThreads::PinnedCore(early.id), two[1 - late]);

        // Once all are met, a look pins nothing more and counts nothing twice.
        Worker extra("gs-test-late-2");
        EXPECT_TRUE(pinner.Update());
        EXPECT_EQ(pinner.pinned(), 2);
        EXPECT_EQ(RasterThreads::PinnedCore(extra.id), -1);
    }
}

TEST(RasterThreadPinner, OnOneCoreNothingIsExpectedOrPinned) {
    std::vector<int> cores = RasterThreads::AllowedCores();
    ASSERT_FALSE(cores.empty());
    Worker a("gs-test-one-0");
    RasterThreadPinner pinner("gs-test-one-", 1, {cores[0]});
    EXPECT_TRUE(pinner.Update());
    EXPECT_EQ(pinner.expected(), 0);
    EXPECT_EQ(pinner.pinned(), 0);
    EXPECT_FALSE(pinner.allPinned()) << "nothing pinned: the frame must stay sliced";
    EXPECT_EQ(RasterThreads::PinnedCore(a.id), cores.size() == 1 ? cores[0] : -1);
}

class RasterThreadsImage : public OffscreenRender {};

TEST_F(RasterThreadsImage, LlvmpipeThreadsArePinnedToDistinctCoresAndTheFrameIsWhole) {
    Start(160, 90);
    if (IsSkipped()) return;
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GlRenderer* gl = render->renderer();
    ASSERT_NE(gl, nullptr);
    // However late the raster threads take their names, the renderer keeps looking for a
    // bounded number of frames; by then every thread llvmpipe starts has been met.
    for (int i = 0; i < GlRenderer::kRasterThreadLooks && !gl->rasterThreadsSettled(); ++i) engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(gl->rasterThreadsSettled());
    std::vector<int> threads = RasterThreads::OfRasteriser(name);
    std::vector<int> cores = RasterThreads::AllowedCores();
    if (threads.empty() || cores.size() < 2) {
        EXPECT_EQ(gl->pinnedRasterThreads(), 0);
        EXPECT_EQ(gl->sliceTriangles(), GlRenderer::IsSoftwareRasteriser(name) ? GlRenderer::kSoftwareSliceTriangles : 0);
        GTEST_SKIP() << "not llvmpipe with raster threads on several cores: " << (name ? name : "(none)");
    }
    EXPECT_EQ(static_cast<int>(threads.size()),
              RasterThreadPinner::LlvmpipeThreads(std::getenv("LP_NUM_THREADS"), static_cast<int>(cores.size())))
        << "llvmpipe started another number of threads than the renderer expects";
    if (gl->pinnedRasterThreads() == 0) {
        // Only a machine that forbids pinning may leave them free, and then the frame is sliced.
        Worker probe("gs-test-probe");
        EXPECT_EQ(RasterThreads::Spread(RasterThreads::Find("gs-test-probe"), cores), 0)
            << "threads can be pinned here, yet the rasteriser's were not";
        EXPECT_EQ(gl->sliceTriangles(), GlRenderer::kSoftwareSliceTriangles);
        GTEST_SKIP() << "this machine does not let threads be pinned";
    }
    EXPECT_EQ(gl->pinnedRasterThreads(), static_cast<int>(threads.size()));
    EXPECT_TRUE(gl->rasterThreads().allPinned());
    EXPECT_EQ(gl->sliceTriangles(), 0) << "pinned threads get the frame whole";
    std::set<int> used;
    for (int id : threads) {
        int core = RasterThreads::PinnedCore(id);
        EXPECT_NE(std::find(cores.begin(), cores.end(), core), cores.end()) << "thread " << id << " on core " << core;
        used.insert(core);
    }
    EXPECT_EQ(used.size(), std::min(threads.size(), cores.size())) << "no two threads share a core while one is free";

    // The picture still comes out: a frame of the showcase shows something other than the clear.
    ASSERT_TRUE(engine->LoadSceneNow("showcase"));
    Capture();
    std::set<int> colours;
    for (int y = 0; y < height; y += 9)
        for (int x = 0; x < width; x += 16) colours.insert(At(x, y).r * 65536 + At(x, y).g * 256 + At(x, y).b);
    EXPECT_GT(colours.size(), 5u);
}
