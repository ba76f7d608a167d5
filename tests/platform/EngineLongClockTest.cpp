// The engine clock over long runs: exact in whole frames, handed to game code in single precision.
#include "EngineKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

TEST(EngineLongClock, A1317FrameSpanIsTheSameAtAnyAge) {
    // A float clock summing 1/60 s gained 0.34 % past 1024 s, 5.5 % near 20 000 s, and stopped at 2^19 s.
    for (double age : {0.0, 1100.0, 20000.0, 262144.0, 524288.0, 6.0 * 86400.0}) {
        SCOPED_TRACE(age);
        auto engine = makeEngine();
        engine->skipFrames(std::uint64_t(age * 60.0));
        engine->frame();
        const double start = engine->exactTime();
        const float startF = engine->time();
        for (int i = 0; i < 1317; ++i)
            engine->frame();
        EXPECT_NEAR(engine->exactTime() - start, 1317.0 / 60.0, 1e-5);
        // What game code sees: the exact clock rounded to a float, so off by at most one float step.
        const float ulp = std::nextafter(float(age + 30.0), 1e30f) - float(age + 30.0);
        EXPECT_NEAR(engine->time() - startF, 21.95f, ulp);
        EXPECT_EQ(engine->time(), float(engine->exactTime()));
        EXPECT_EQ(engine->frameCount(), std::uint64_t(age * 60.0) + 1318);
    }
}

TEST(EngineLongClock, ChangingTheFrameTimeKeepsTheTimeSoFar) {
    auto engine = makeEngine();
    engine->skipFrames(600); // 10 s
    engine->setFixedDeltaTime(0.5f);
    engine->frame();
    EXPECT_NEAR(engine->exactTime(), 10.5, 1e-5);
    engine->injectSteps({0.25f});
    engine->frame();
    engine->frame();
    EXPECT_NEAR(engine->exactTime(), 11.25, 1e-5);
}

} // namespace
