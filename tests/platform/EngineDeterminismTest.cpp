// The same script gives the same per-frame trace, in either frame-call order.
#include "EngineKit.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// The two hit counts must be 1 after the taps. Loading the scene again builds new walkers, so the
// last line expects 0 and also shows that tracing goes on across a scene change.
const char* kScript = "tap W1\n"
                      "wait 0.5\n"
                      "down 0 W2 30,0\n"
                      "move 0 50 0 0.25\n"
                      "circle 0 180 0.5\n"
                      "up 0\n"
                      "frames 2\n"
                      "tap W4\n"
                      "expect W1.TWalker.hits == 1\n"
                      "expect W4.TWalker.hits == 1\n"
                      "scene Walkers\n"
                      "frames 5\n"
                      "expect W1.TWalker.hits == 0\n";

// The hash makes inequality cheap to test, while the text lets a failed comparison show where two
// runs part.
struct TracedRun {
    std::uint64_t hash;
    std::size_t lines;
    std::string text;
};

// Plays the script in a new engine and returns its trace. The order and the frame hook are set
// before the scene loads, so they apply from the first frame.
TracedRun runOnce(bool reverse, std::uint64_t seed) {
    EngineConfig cfg = fixtureConfig();
    cfg.seed = seed;
    Engine engine(cfg);
    engine.setReverseOrder(reverse);
    std::ostringstream out;
    TraceWriter trace(&out);
    // The hook holds trace by reference and trace writes into out. Both are locals, so no frame
    // may run after this function returns.
    engine.addFrameHook([&](Engine& e) { trace.write(e); });
    engine.loadSceneImmediate("Walkers");
    Driver d(engine);
    ScenarioResult r = runScenario(d, kScript, "determinism.vsc");
    // EXPECT is needed here because the ASSERT macros return without a value, which does not
    // compile in a function that returns a TracedRun.
    EXPECT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures[0]);
    EXPECT_EQ(trace.lines(), engine.frameCount());
    return {trace.hash(), trace.lines(), out.str()};
}

TEST(EngineDeterminismTest, SameScriptSameTraceInEitherOrder) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse order" : "file order");
        TracedRun a = runOnce(reverse, 1);
        TracedRun b = runOnce(reverse, 1);
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.text, b.text);
        // Two traces that stopped early would also be equal. More than 60 lines means over a
        // second of game time at the 1/60 step.
        EXPECT_GT(a.lines, 60u);
    }
}

TEST(EngineDeterminismTest, TheTraceSeesTheSeedTheOrderAndTheTracedFields) {
    TracedRun base = runOnce(false, 1);
    EXPECT_NE(base.hash, runOnce(false, 2).hash) << "the behaviours draw from the seeded generator";
    EXPECT_NE(base.hash, runOnce(true, 1).hash) << "reverse order really changes who draws first";
    // The trace holds one JSON object per line, so the first line alone is the first frame, with
    // its time at one step.
    std::istringstream in(base.text);
    std::string first;
    std::getline(in, first);
    auto j = nlohmann::json::parse(first);
    EXPECT_EQ(j["scene"], "Walkers");
    EXPECT_FLOAT_EQ(j["t"].get<float>(), 1.0f / 60.0f);
    EXPECT_TRUE(j["fields"].contains("W1.TWalker.phase"));
    EXPECT_TRUE(j["fields"].contains("W4.TWalker.hits"));
    EXPECT_FALSE(j["fields"].contains("W1.TWalker.draws")) << "only fields marked for tracing";
}

} // namespace
