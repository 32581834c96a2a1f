// A software rasteriser's threads are pinned one to a core, so a flush never queues two of them
// on one core while another idles; where that is done the frame is no longer sliced.
#include "OffscreenRender.h"

#include <epoxy/gl.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "engine/render/RasterThreads.h"

namespace {

// A named thread that waits until told to stop.
struct Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
    explicit Worker(const char* name) {
        std::atomic<bool> named{false};
        thread = std::thread([&] {
            pthread_setname_np(pthread_self(), name);
            named = true;
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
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

class RasterThreadsImage : public OffscreenRender {};

TEST_F(RasterThreadsImage, LlvmpipeThreadsArePinnedToDistinctCoresAndTheFrameIsWhole) {
    Start(160, 90);
    if (IsSkipped()) return;
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GlRenderer* gl = render->renderer();
    ASSERT_NE(gl, nullptr);
    std::vector<int> threads = RasterThreads::OfRasteriser(name);
    std::vector<int> cores = RasterThreads::AllowedCores();
    if (threads.empty() || cores.size() < 2) {
        EXPECT_EQ(gl->pinnedRasterThreads(), 0);
        EXPECT_EQ(gl->sliceTriangles(), GlRenderer::IsSoftwareRasteriser(name) ? GlRenderer::kSoftwareSliceTriangles : 0);
        GTEST_SKIP() << "not llvmpipe with raster threads on several cores: " << (name ? name : "(none)");
    }
    if (gl->pinnedRasterThreads() == 0) {
        // Only a machine that forbids pinning may leave them free, and then the frame is sliced.
        Worker probe("gs-test-probe");
        EXPECT_EQ(RasterThreads::Spread(RasterThreads::Find("gs-test-probe"), cores), 0)
            << "threads can be pinned here, yet the rasteriser's were not";
        EXPECT_EQ(gl->sliceTriangles(), GlRenderer::kSoftwareSliceTriangles);
        GTEST_SKIP() << "this machine does not let threads be pinned";
    }
    EXPECT_EQ(gl->pinnedRasterThreads(), static_cast<int>(threads.size()));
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
