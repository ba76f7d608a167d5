// The three-position knob: taps, turns of the finger around it, and level-script writes.

#include "game/gadgets/knobs/Knob01Controller.h"
#include "tests/game/gadgets/GadgetBench.h"

#include <optional>

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

// Drives one knob through simulated touches and direct writes to its phase, then checks position,
// playing clip, click count and dial angle together. The fixture builds a bench with a single
// knob, and its helpers read the state back after frames have run. Input and writes show up only
// as frames pass, so the cases step or wait before they check.
constexpr const char* kKnob = "Knob01_1";
const Vec2 kOffCentre{0.0f, 100.0f}; // where a turning finger lands: 100 px above the knob's centre

// The parameter picks the call order: true runs the gadgets before the input controller, false
// after it.
struct Knob01 : ::testing::TestWithParam<bool> {
    GadgetBench bench{{placed("Knob01", kKnob)}, {1.0f / 60.0f, GetParam()}};
    Knob01Controller& knob() const { return bench.gadget<Knob01Controller>(kKnob); }
    int direction() const { return bench.read<int>(std::string(kKnob) + ".Knob01Controller.direction"); }
    // Counts from the start of the bench, so a case with earlier taps must include them or
    // subtract a count taken before.
    int clicks() const { return bench.played("knob_02"); }
    bool playing(const char* clip) const { return bench.clipPlaying(kKnob, clip); }
    void tap() const {
        bench.driver->tap(kKnob);
        bench.frames(1);
    }
    // The dial's angle about the panel's up axis, in degrees; positions show at 45, 0 and -45.
    float dialAngle() const {
        // Rotating a pointer and taking its angle avoids reading Euler angles. A turn of 45
        // degrees about Y takes (0, 0, -1) to about (-0.71, 0, -0.71), and atan2(0.71, 0.71) gives
        // 45 again.
        const Quat q = bench.engine->require(std::string(kKnob) + "/Dial").localRotation();
        const Vec3 pointer = q * Vec3(0, 0, -1);
        return glm::degrees(std::atan2(-pointer.x, -pointer.z));
    }
};

INSTANTIATE_TEST_SUITE_P(CallOrder, Knob01, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GadgetsFirst" : "InputFirst"; });

TEST_P(Knob01, TapsWalkTheRangeAndBounceAtTheEnds) {
    struct Step {
        int phase;
        const char* clip;
        float dial;
    };
    // Phases count from 0 but clip names from 1, so the step from phase 0 to 1 plays Knob01_1_2.
    // The third tap turns back at 2 and the fifth at 0.
    const Step walk[] = {{1, "Knob01_1_2", 0},
                         {2, "Knob01_2_3", -45},
                         {1, "Knob01_3_2", 0},
                         {0, "Knob01_2_1", 45},
                         {1, "Knob01_1_2", 0}};
    bench.frames(1);
    EXPECT_EQ(knob().phase, 0);
    EXPECT_NEAR(dialAngle(), 45.0f, 0.01f);
    int n = 0;
    for (const Step& s : walk) {
        SCOPED_TRACE("tap " + std::to_string(++n));
        tap();
        EXPECT_EQ(knob().phase, s.phase);
        EXPECT_TRUE(playing(s.clip));
        EXPECT_EQ(clicks(), n);
        bench.wait(0.3f);
        EXPECT_NEAR(dialAngle(), s.dial, 0.01f) << "the clip leaves the dial at the position";
    }
}

TEST_P(Knob01, HeldWithoutTurningStepsOnceAtTheLift) {
    bench.driver->down(0, kKnob);
    bench.wait(1.5f);
    EXPECT_EQ(knob().phase, 0);
    EXPECT_EQ(clicks(), 0);
    bench.driver->up(0);
    // Two frames let the lift reach the knob in either call order.
    bench.frames(2);
    EXPECT_EQ(knob().phase, 1);
    EXPECT_EQ(clicks(), 1);
}

// Turns within one touch, from a position reached by taps. Each step turns the finger further (degrees,
// clockwise positive) and gives the position, the clip just started (if any) and the clicks of that step.
TEST_P(Knob01, TurningSetsThePositionDirectly) {
    struct Step {
        float degrees;
        int phase;
        const char* clip; // nullptr: no change in this step
        int clicks;
    };
    struct Turn {
        const char* what;
        int taps; // taps before the turn: 0 gives position 0, 1 position 1, 2 position 2
        std::vector<Step> steps;
        int afterLift;
        int afterNextTap;
    };
    // Degrees add up from the touch-down, and the expected position moves one for each full 45,
    // dropping the rest. In the first turn 50 gives 1, 90 gives 2, and 90 - 60 = 30 gives 0,
    // passing 1 on the way and so clicking twice in one step. That turn and the 30-only one both
    // end at 30 degrees, but only the latter steps at the lift, because its position never
    // changed.
    const Turn turns[] = {
        {"from 0 past 50 and 90 and back to 30",
         0,
         {{50, 1, "Knob01_1_2", 1}, {40, 2, "Knob01_2_3", 1}, {-60, 0, "Knob01_2_1", 2}},
         0,
         1},
        {"from 1 counter-clockwise by 50", 1, {{-50, 0, "Knob01_2_1", 1}}, 0, 1},
        {"from 2 back by 50, on to -90, and forth to -70",
         2,
         {{-50, 1, "Knob01_3_2", 1}, {-40, 0, "Knob01_2_1", 1}, {20, 1, "Knob01_1_2", 1}},
         1,
         2},
        {"from 0 by 30 only: a tap after all", 0, {{30, 0, nullptr, 0}}, 1, 2},
        {"from 1 clockwise by 60", 1, {{60, 2, "Knob01_2_3", 1}}, 2, 1},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        // Back to 0 with direction 1, then the taps.
        knob().phase = 0;
        // All turns share one knob, so the reset must be shown and its clip over before the taps
        // start from 0.
        bench.wait(0.3f);
        for (int i = 0; i < t.taps; ++i)
            tap();
        bench.wait(0.3f);
        // Taken after the reset and the taps, which click too.
        const int clicksBefore = clicks();
        bench.driver->down(0, kKnob, kOffCentre);
        bench.frames(2);
        int expectedClicks = clicksBefore;
        for (const Step& s : t.steps) {
            bench.driver->circle(0, s.degrees);
            bench.frames(1);
            expectedClicks += s.clicks;
            EXPECT_EQ(knob().phase, s.phase) << "after turning " << s.degrees;
            if (s.clip) {
                EXPECT_TRUE(playing(s.clip)) << s.clip;
            }
            EXPECT_EQ(clicks(), expectedClicks);
        }
        bench.driver->up(0);
        bench.frames(2);
        EXPECT_EQ(knob().phase, t.afterLift) << "after the lift";
        bench.wait(0.3f);
        tap();
        EXPECT_EQ(knob().phase, t.afterNextTap) << "after the next tap";
    }
}

TEST_P(Knob01, LevelWriteOfZeroShowsAndTurnsTheDirection) {
    tap();
    tap();
    ASSERT_EQ(knob().phase, 2);
    ASSERT_EQ(direction(), -1);
    bench.wait(0.3f);
    // Jumps from 2 straight to 0, yet plays the clip from 1 to 0 and clicks once: two taps and
    // this write make 3.
    knob().phase = 0;
    bench.frames(1);
    EXPECT_TRUE(playing("Knob01_2_1"));
    EXPECT_EQ(clicks(), 3);
    EXPECT_EQ(direction(), 1);
    bench.wait(0.3f);
    tap();
    EXPECT_EQ(knob().phase, 1) << "the next tap goes up again";
}

TEST_P(Knob01, LevelWriteUsesUpAPendingTap) {
    tap();
    tap();
    bench.wait(0.3f);
    // The write lands between the touch-down step and the next one, while the tap is pending.
    bench.driver->down(0, kKnob);
    // With the gadgets first, the knob sees the touch-down one frame later, so that order needs a
    // second frame before the tap is pending.
    bench.frames(GetParam() ? 2 : 1);
    knob().phase = 0;
    bench.frames(1);
    EXPECT_EQ(knob().phase, 0);
    EXPECT_TRUE(playing("Knob01_2_1"));
    bench.wait(0.5f);
    bench.driver->up(0);
    bench.frames(2);
    EXPECT_EQ(knob().phase, 0) << "the lift must not step the knob as well";
    // Two taps and the write; a step at the lift would make it 4.
    EXPECT_EQ(clicks(), 3);
}

TEST_P(Knob01, FreezesOnceTheLevelIsFinished) {
    tap();
    bench.wait(0.3f);
    bench.finish();
    tap();
    EXPECT_EQ(knob().phase, 1);
    bench.driver->down(0, kKnob, kOffCentre);
    bench.frames(2);
    bench.driver->circle(0, 90);
    bench.driver->up(0);
    bench.frames(2);
    EXPECT_EQ(knob().phase, 1);
    // The field itself takes the write, but prevPhase stays at 1, so the knob has not acted on the
    // change.
    knob().phase = 2;
    bench.frames(2);
    EXPECT_FALSE(playing("Knob01_2_3")) << "writes are not shown";
    EXPECT_EQ(bench.read<int>(std::string(kKnob) + ".Knob01Controller.prevPhase"), 1);
    EXPECT_EQ(clicks(), 1);
}

} // namespace
} // namespace voltikon::game
