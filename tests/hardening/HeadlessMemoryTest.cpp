// The memory a headless run with drawing holds. Mesa's software GL queues the work of frames that
// are not waited for: a headless present that only flushed let the driver fall behind an unthrottled
// game, each queued frame holding its binned draws (about 0.6 MB a frame, 1.5 GB over a stage), so
// the present waits for the frame to be drawn.
//
// The bound is on the heap in use at the end of each frame as the allocator counts it: the game's
// blocks and the driver's (its textures and queued frames are allocated there too), without the
// checker's shadow memory and redzones, which make the resident size of this build meaningless.
// The released game holds about 90 MB besides its heap (code, libraries, the GL context), so a heap
// under 110 MB keeps it under 200 MB resident; today's heap is about 67 MB.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GameRun.h"

namespace {

constexpr long kHeapBoundMb = 110;

// The most heap in use at a frame's end, from the pilot's last line; -1 when missing.
long heapPeakMb(const std::string& output) {
    const std::string tag = "memory at the end: ";
    const std::size_t at = output.find(tag);
    if (at == std::string::npos) return -1;
    long resident = 0, heap = 0, peak = -1;
    if (std::sscanf(output.c_str() + at + tag.size(),
                    "resident memory %ld MB, heap in use %ld MB, at most %ld MB at a frame's end", &resident, &heap,
                    &peak) != 3)
        return -1;
    return peak;
}

// The pilot's stage 6 from the title with drawing: the hub, the doors and their loading (every
// texture of the battle uploaded) and a stretch of play, where each frame's draws go to the driver.
TEST(HeadlessMemory, AStageWithDrawingKeepsItsHeapUnderTheBound) {
    const std::string data = hardening::scratchFolder("memory");
    const hardening::GameRun run = hardening::runGameDrawing(
        hardening::builtAssets(), data,
        {"--pilot", "--stage", "6", "--seed", "7", "--frames", "600", "--shot-at", "100000", "--shots-dir",
         data + "/shots"},
        {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:malloc_context_size=0"});
    std::filesystem::remove_all(data);
    ASSERT_TRUE(run.exited()) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.said("no OpenGL ES 2")) << "the run must draw:\n" << run.output;
    long played = 0;
    const std::size_t stage = run.output.find("story stage 6: still playing when the run ended after ");
    if (stage != std::string::npos)
        std::sscanf(run.output.c_str() + stage, "story stage 6: still playing when the run ended after %ld", &played);
    ASSERT_GT(played, 60) << "the run must reach the battle's play:\n" << run.output;
    const long peak = heapPeakMb(run.output);
    ASSERT_GT(peak, 0) << run.output;
    EXPECT_LT(peak, kHeapBoundMb) << "heap in use at a frame's end reached " << peak << " MB; peak resident "
                                  << run.peakKb / 1024 << " MB";
}

}  // namespace
