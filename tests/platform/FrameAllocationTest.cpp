// A frame of the benchmark scene allocates nothing once the scene runs: the engine's per-frame path reuses
// its lists and buffers. The test binary's operator new counts allocations
// (tests/game/input/AllocationCounter.cpp).
#include "bench/EngineBenchScene.h"
#include "game/input/AllocationCounter.h"
#include <gtest/gtest.h>

namespace {

using namespace voltikon;

std::size_t allocationsOver(Engine& engine, int first, int frames) {
    voltikon::testing::AllocationScope scope;
    for (int i = first; i < first + frames; ++i)
        bench::benchFrame(engine, i);
    return scope.count();
}

TEST(EngineFrameAllocationTest, SteadyStateFramesAllocateNothing) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse order" : "file order");
        Engine engine;
        engine.setReverseOrder(reverse);
        bench::buildBenchScene(engine);
        ASSERT_EQ(engine.behaviours().size(), 100u);
        // 300 frames: every gadget casts a ray, plays a one-shot and restarts its clip at least once.
        EXPECT_EQ(allocationsOver(engine, 240, 300), 0u);
    }
}

} // namespace
