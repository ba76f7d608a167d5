// Cost of one headless frame of a gadget-sized scene (see EngineBenchScene.h).
#include "EngineBenchScene.h"
#include <benchmark/benchmark.h>

using namespace voltikon;

namespace {

void BM_EngineFrame(benchmark::State& state) {
    Engine engine;
    // Scene creation and its 240 warm-up frames happen before the timed loop, so neither counts
    // towards the result.
    bench::buildBenchScene(engine);
    int i = 0;
    for (auto _ : state)
        bench::benchFrame(engine, i++);
    state.SetItemsProcessed(state.iterations());
    state.counters["behaviours"] = static_cast<double>(engine.behaviours().size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameReverse(benchmark::State& state) {
    Engine engine;
    // Set before the scene is built, so the warm-up frames already run in this mode, like the
    // timed ones.
    engine.setReverseOrder(true);
    bench::buildBenchScene(engine);
    int i = 0;
    for (auto _ : state)
        bench::benchFrame(engine, i++);
}
BENCHMARK(BM_EngineFrameReverse)->Unit(benchmark::kMicrosecond);

} // namespace
