// Level 0107 needs timing a script cannot express: each needle must be caught near the middle of its swing.
// The solving test plays it as a player would, watching the needle and pressing just before it crosses the
// middle, in both frame-call orders and on both screen shapes. The edge cases hold a needle still where a
// test needs it (its swing clock pushed far ahead), so the tolerance can be probed exactly.
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace voltikon::game {
namespace {

using testing::LevelRun;
using testing::RunOptions;

constexpr int kSlot = 6;
constexpr const char* kScene = "Level0107";

std::string literal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

float number(const Driver& d, const std::string& expr) {
    double v = 0;
    EXPECT_TRUE(valueAsNumber(d.read(expr), v)) << expr;
    return static_cast<float>(v);
}

// The small lamp lights for a stop strictly inside this, as the level computes it.
float tolerance(int knob) {
    return static_cast<float>(knob + 1) * 0.1f / 4.5f;
}

struct Level0107 {
    explicit Level0107(RunOptions o = {}) : run(kSlot, kScene, o), d(run.driver) { run.boot.frames(1); }

    std::string meter(int i) const { return "Meter01_" + std::to_string(i); }
    std::string level(const std::string& field) const {
        return "LevelController.Level0107Controller." + field;
    }
    bool lamp(int i) const {
        return d.holds("Led03_" + std::to_string(i) + ".Led03Controller.phase == true");
    }

    void tapKnobTo(int i, int position) {
        const std::string knob = "Knob01_" + std::to_string(i);
        for (int guard = 0;
             guard < 4 && !d.holds(knob + ".Knob01Controller.phase == " + std::to_string(position));
             ++guard) {
            d.tap(knob);
            d.frames(1); // the knob steps when the finger has lifted
        }
        ASSERT_TRUE(d.holds(knob + ".Knob01Controller.phase == " + std::to_string(position)));
    }
    void press(int i) {
        d.tap("Button01_" + std::to_string(i));
        d.frames(1);
    }
    // Holds a needle at rest on v: no swing starts while its clock is far ahead.
    void holdNeedle(int i, float v) {
        d.set(level("slowTime" + std::to_string(i)), "100000");
        for (const char* f : {"phase", "prevPhase", "prevPhase2", "realPhase"})
            d.set(meter(i) + ".Meter01Controller." + f, literal(v));
        d.frames(1);
    }

    LevelRun run;
    Driver& d;
};

class Level0107Solve : public ::testing::TestWithParam<RunOptions> {};

// Watches needle i and presses its button when, at the speed it has, it will be near the middle by the time
// the press is read; a stop outside the green zone is released and tried again.
bool catchNeedle(Level0107& l, int i) {
    Driver& d = l.d;
    const std::string real = l.meter(i) + ".Meter01Controller.realPhase";
    const float zone = tolerance(2);
    for (int attempt = 0; attempt < 30; ++attempt) {
        float before = number(d, real);
        for (int frame = 0; frame < 600; ++frame) {
            d.frames(1);
            const float now = number(d, real);
            const float step = now - before;
            before = now;
            // A press lands two frames later, as far as the level can see it.
            const float ahead = now + 2.0f * step;
            if (step != 0.0f && std::fabs(ahead) < zone * 0.5f) break;
        }
        l.press(i);
        if (l.run.finished()) return true; // the level script has handed over
        // Built by appending: gcc 12 warns falsely (-Wrestrict) on "m" + std::string&& in release builds.
        std::string stop = "m";
        stop += std::to_string(i);
        stop += "stop";
        if (!d.holds(l.level(stop) + " == true")) continue;
        if (l.lamp(i)) return true;
        l.press(i); // missed: release and wait for the next crossing
    }
    return false;
}

TEST_P(Level0107Solve, BothNeedlesCaughtInTheMiddle) {
    Level0107 l(GetParam());
    Driver& d = l.d;
    // Wider swings, wider zones.
    l.tapKnobTo(1, 2);
    l.tapKnobTo(2, 2);
    ASSERT_TRUE(catchNeedle(l, 1));
    EXPECT_FALSE(l.run.finished());
    ASSERT_TRUE(catchNeedle(l, 2));
    d.frames(1);
    EXPECT_TRUE(l.run.finished());
    EXPECT_TRUE(d.holds("Led01_1.Led01Controller.phase == true"));
    d.frames(3);
    EXPECT_TRUE(d.holds("UIScripts.UIScripts.showWin == 3"));
    EXPECT_GT(l.run.state().getLevelRecord(kSlot), 0.5f);
    EXPECT_TRUE(l.run.saveFileExists());
    ASSERT_TRUE(d.waitUntil("inGameGUI/Canvas3/NextButton shown == true", 3));
    d.wait(0.5f);
    d.tap("inGameGUI/Canvas3/NextButton");
    ASSERT_TRUE(d.waitUntil("scene == Level0108", 2));
    EXPECT_EQ(l.run.state().lastPlayed, 7);
}

INSTANTIATE_TEST_SUITE_P(Orders, Level0107Solve,
                         ::testing::Values(RunOptions{1080, 1920, false}, RunOptions{1080, 1920, true},
                                           RunOptions{1080, 2160, false, 5}, RunOptions{1080, 2160, true, 9}),
                         [](const ::testing::TestParamInfo<RunOptions>& info) {
                             return std::to_string(info.param.height) +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

TEST(Level0107, FirstSwingsGoUpAndAlternate) {
    Level0107 l;
    Driver& d = l.d;
    for (int i : {1, 2}) {
        const float act = number(d, l.level("act" + std::to_string(i)));
        // Knob at 0: a third of 0.5 to 0.9.
        EXPECT_GE(act, 0.5f / 3.0f - 1e-6f);
        EXPECT_LE(act, 0.9f / 3.0f + 1e-6f);
        EXPECT_EQ(number(d, l.meter(i) + ".Meter01Controller.phase"), act);
        EXPECT_EQ(number(d, l.meter(i) + ".Meter01Controller.speed"), 5.0f);
    }
    const float first = number(d, l.level("act1"));
    ASSERT_TRUE(d.waitUntil(l.level("act1") + " < 0", 1));
    EXPECT_LE(number(d, l.level("act1")), -0.5f / 3.0f + 1e-6f);
    EXPECT_EQ(number(d, l.level("last1")), first);
}

// A stop exactly on the tolerance misses; just inside it lights the small lamp. At every knob position.
TEST(Level0107, ToleranceIsStrict) {
    for (int knob = 0; knob <= 2; ++knob) {
        SCOPED_TRACE("knob " + std::to_string(knob));
        Level0107 l;
        l.tapKnobTo(1, knob);
        const float tol = tolerance(knob);
        for (float sign : {1.0f, -1.0f}) {
            l.holdNeedle(1, sign * tol);
            l.press(1);
            EXPECT_TRUE(l.d.holds(l.level("m1stop") + " == true"));
            EXPECT_FALSE(l.lamp(1)) << "on the tolerance";
            l.press(1);
            l.holdNeedle(1, sign * std::nextafter(tol, 0.0f));
            l.press(1);
            EXPECT_TRUE(l.lamp(1)) << "just inside";
            l.press(1);
            EXPECT_FALSE(l.lamp(1));
        }
    }
}

// Both buttons in one frame are both handled, and the second in-tolerance stop solves the level there and
// then.
TEST(Level0107, BothStopsInOneFrameSolve) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "file order");
        Level0107 l(RunOptions{1080, 1920, reverse});
        Driver& d = l.d;
        l.holdNeedle(1, 0.01f);
        l.holdNeedle(2, -0.01f);
        d.down(1, "Button01_1");
        d.down(2, "Button01_2");
        ASSERT_TRUE(d.waitUntil(l.level("m1stop") + " == true", 0.1f));
        EXPECT_TRUE(d.holds(l.level("m2stop") + " == true"));
        EXPECT_TRUE(l.lamp(1));
        EXPECT_TRUE(l.lamp(2));
        EXPECT_TRUE(l.run.finished());
        d.up(1);
        d.up(2);
        d.frames(2);
    }
}

// Releasing a meter puts its lamp out even with the other lamp lit; the interrupted swing goes on.
TEST(Level0107, ReleaseSwitchesItsLampOff) {
    Level0107 l;
    Driver& d = l.d;
    l.holdNeedle(2, 0.5f);
    l.press(2);
    EXPECT_FALSE(l.lamp(2)) << "stopped outside the zone";
    l.holdNeedle(1, 0.0f);
    l.press(1);
    EXPECT_TRUE(l.lamp(1));
    EXPECT_FALSE(l.run.finished());
    // Released: the lamp goes out and the needle heads for its swing target again.
    l.press(1);
    EXPECT_FALSE(l.lamp(1));
    EXPECT_TRUE(d.holds(l.level("m1stop") + " == false"));
    EXPECT_EQ(number(d, l.meter(1) + ".Meter01Controller.phase"), number(d, l.level("act1")));
    EXPECT_FALSE(l.run.finished());
}

// The swing clock stands still while the needle is stopped: after the release the interrupted swing still
// takes the time it had left, however long the stop was.
TEST(Level0107, StoppedSwingResumesWithItsRemainingTime) {
    Level0107 l;
    Driver& d = l.d;
    l.tapKnobTo(1, 2); // swings of 0.5 to 0.9 each way: 0.2 to 0.36 s
    // Catch the start of a swing.
    const float act = number(d, l.level("act1"));
    ASSERT_TRUE(d.waitUntil(l.level("act1") + " != " + literal(act), 1));
    const float target = number(d, l.level("act1"));
    const float swingStart = number(d, l.level("slowTime1"));
    const float swingTime = std::fabs(target - number(d, l.level("last1"))) / 5.0f;
    l.press(1); // tap (3 frames) and one more: stopped about 4 frames into the swing
    ASSERT_TRUE(d.holds(l.level("m1stop") + " == true"));
    const float stoppedAt = d.engine().time();
    d.wait(2.0f);
    l.press(1);
    ASSERT_TRUE(d.holds(l.level("m1stop") + " == false"));
    const float releasedAt = d.engine().time();
    // The swing began later by the length of the stop, so its end is that much later too.
    const float pushed = number(d, l.level("slowTime1")) - swingStart;
    EXPECT_NEAR(pushed, releasedAt - stoppedAt, 0.1f);
    EXPECT_EQ(number(d, l.level("act1")), target) << "the interrupted swing goes on";
    const float remaining = swingStart + pushed + swingTime - d.engine().time();
    ASSERT_GT(remaining, 0.05f);
    d.wait(remaining - 0.04f);
    EXPECT_EQ(number(d, l.level("act1")), target) << "not before its remaining time";
    d.wait(0.1f);
    EXPECT_NE(number(d, l.level("act1")), target) << "the next swing after it";
}

} // namespace
} // namespace voltikon::game
