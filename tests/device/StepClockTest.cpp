// Logic steps per rendered frame as real time passes: as many as time asks, at most six, no catching up after
// a stall or a pause.
#include "device/StepClock.h"
#include <gtest/gtest.h>
#include <vector>

using voltikon::device::StepClock;

namespace {
// Runs the clock over the given frame intervals (negative: suspended for that long) and sums the steps.
std::vector<int> run(const std::vector<double>& intervals) {
    StepClock clock(1.0 / 60.0, 6);
    double now = 100.0;
    std::vector<int> steps;
    clock.advance(now, false); // the first frame only starts the clock
    for (double d : intervals) {
        now += d < 0 ? -d : d;
        steps.push_back(clock.advance(now, d < 0));
    }
    return steps;
}
int sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v)
        s += x;
    return s;
}
} // namespace

TEST(StepClock, StepsFollowRealTimeAtAnyDisplayRate) {
    struct Case {
        const char* what;
        double interval;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {"60 Hz display", 1.0 / 60.0, 600, 600},
        {"144 Hz display", 1.0 / 144.0, 1440, 600},
        {"30 Hz display", 1.0 / 30.0, 300, 600},
        {"10 Hz, slower than the cap allows", 0.1, 100, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto steps = run(std::vector<double>(std::size_t(c.frames), c.interval));
        EXPECT_NEAR(sum(steps), c.steps, 1);
        for (int s : steps)
            EXPECT_LE(s, 6);
    }
}

TEST(StepClock, AStallSlowsTheGameInsteadOfSkippingAndAPauseIsNotMadeUp) {
    auto steps = run({1.0 / 60, 2.0, 1.0 / 60, 1.0 / 60});
    EXPECT_EQ(steps, (std::vector<int>{1, 6, 1, 1})); // two seconds stalled cost only six steps
    // Ten seconds in the background: nothing runs then, and nothing is owed afterwards.
    steps = run({1.0 / 60, -5.0, -5.0, 1.0 / 60, 1.0 / 60});
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 0, 0, 1}));
}
