// Level 0116 shows a random number on a seven-segment digit of 21 lamps, so solving it needs what a script
// cannot do: read the digit off the lamps. The solving test plays it as a player would: it waits for the
// digit to settle after the run of random digits, reads it and sets it on the switches worth 8, 4, 2 and 1.
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::LevelRun;
using testing::RunOptions;

constexpr int kSlot = 13;
constexpr const char* kScene = "Level0116";

// Segments of each digit as a player reads them: 1 top, 2 middle, 3 bottom, 4 upper left, 5 upper right,
// 6 lower left, 7 lower right.
const std::array<std::string, 10> kSegments = {"134567", "57",     "12356", "12357",   "2457",
                                               "12347",  "123467", "157",   "1234567", "123457"};

std::string lampPath(int segment, int lamp) {
    return "Led03_" + std::to_string(segment) + "_" + std::to_string(lamp) + ".Led03Controller.phase";
}

struct Level0116 {
    explicit Level0116(RunOptions o = {}) : run(kSlot, kScene, o), d(run.driver) { run.boot.frames(1); }

    std::string level(const std::string& field) const {
        return "LevelController.Level0116Controller." + field;
    }
    int field(const std::string& name) const {
        double v = 0;
        EXPECT_TRUE(valueAsNumber(d.read(level(name)), v)) << name;
        return static_cast<int>(v);
    }
    bool on(const std::string& path) const { return d.holds(path + " == true"); }
    bool switchOn(int i) const { return on("Switch01_" + std::to_string(i) + ".Switch01Controller.phase"); }
    bool lamp(int i) const { return on("Led01_" + std::to_string(i) + ".Led01Controller.phase"); }

    // Which segments are lit, as "1357"; a segment with only some of its lamps lit reads as "?".
    std::string segmentsLit() const {
        std::string lit;
        for (int s = 1; s <= 7; ++s) {
            int n = 0;
            for (int j = 1; j <= 3; ++j)
                n += on(lampPath(s, j)) ? 1 : 0;
            if (n == 3) lit += char('0' + s);
            if (n == 1 || n == 2) return "?";
        }
        return lit;
    }
    // The digit shown, -1 when dark, -2 when the lamps show no digit.
    int shown() const {
        const std::string lit = segmentsLit();
        if (lit.empty()) return -1;
        for (int digit = 0; digit <= 9; ++digit)
            if (kSegments[static_cast<std::size_t>(digit)] == lit) return digit;
        return -2;
    }

    // Waits until the display has shown the same digit for half a second: the run of random digits changes
    // every tenth of a second or so.
    int readSettledDigit() {
        int last = shown(), same = 0;
        for (int frame = 0; frame < 10 * 60; ++frame) {
            d.frames(1);
            const int now = shown();
            same = now == last ? same + 1 : 0;
            last = now;
            if (same >= 30 && now >= 0) return now;
        }
        return -3;
    }
    void waitForDisplayChange(int from) {
        for (int frame = 0; frame < 5 * 60 && shown() == from; ++frame)
            d.frames(1);
    }
    // Taps the switches to show a value; they all start off.
    void enter(int value) {
        for (int i = 1; i <= 4; ++i)
            if (value & (8 >> (i - 1))) d.tap("Switch01_" + std::to_string(i));
        d.frames(1);
    }

    LevelRun run;
    Driver& d;
};

class Level0116Solve : public ::testing::TestWithParam<RunOptions> {};

TEST_P(Level0116Solve, ThreeNumbersReadAndEntered) {
    Level0116 l(GetParam());
    Driver& d = l.d;
    std::vector<int> numbers;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const int digit = l.readSettledDigit();
        ASSERT_GE(digit, 0) << "no digit settled";
        EXPECT_EQ(digit, l.field("number"));
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(l.switchOn(i)) << "switch " << i << " was reset before the number showed";
        numbers.push_back(digit);
        l.enter(digit);
        if (stage < 3) {
            EXPECT_TRUE(l.lamp(stage));
            EXPECT_FALSE(l.lamp(stage + 1));
            EXPECT_FALSE(l.run.finished());
            l.waitForDisplayChange(digit);
        }
    }
    EXPECT_TRUE(l.run.finished());
    EXPECT_TRUE(l.lamp(1) && l.lamp(2) && l.lamp(3));
    const std::set<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 3u);

    d.frames(3);
    EXPECT_TRUE(d.holds("UIScripts.UIScripts.showWin == 3"));
    const float record = l.run.state().getLevelRecord(kSlot);
    EXPECT_GT(record, 6.0f); // three intros of about two seconds
    EXPECT_LT(record, 12.0f);
    EXPECT_TRUE(l.run.saveFileExists());
    ASSERT_TRUE(d.waitUntil("inGameGUI/Canvas3/NextButton shown == true", 3));
    d.wait(0.5f);
    d.tap("inGameGUI/Canvas3/NextButton");
    ASSERT_TRUE(d.waitUntil("scene == Level0117", 2));
    EXPECT_EQ(l.run.state().lastPlayed, 14);
}

INSTANTIATE_TEST_SUITE_P(Orders, Level0116Solve,
                         ::testing::Values(RunOptions{1080, 1920, false, 1}, RunOptions{1080, 1920, true, 1},
                                           RunOptions{1080, 1920, false, 5}, RunOptions{1080, 2160, true, 5},
                                           RunOptions{1080, 2160, false, 9}, RunOptions{1080, 1920, true, 9}),
                         [](const ::testing::TestParamInfo<RunOptions>& info) {
                             return std::to_string(info.param.height) + "_seed" +
                                    std::to_string(info.param.seed) +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

// Under many draws: the three numbers of a play are three different values from 3, 5, 6 and 7, and the run
// of random digits never shows a 9.
TEST(Level0116, NumbersDifferAndComeFromThreeFiveSixSeven) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level0116 l(RunOptions{1080, 1920, seed % 2 == 0, seed});
        std::vector<int> numbers;
        for (int guard = 0; guard < 60 * 30 && numbers.size() < 3; ++guard) {
            ASSERT_NE(l.shown(), 9);
            if (l.field("phase") == 3) {
                const int n = l.field("number");
                numbers.push_back(n);
                // Enter it at once, by the switches' own field, to keep the test short.
                for (int i = 1; i <= 4; ++i)
                    if (n & (8 >> (i - 1)))
                        l.d.set("Switch01_" + std::to_string(i) + ".Switch01Controller.phase", "true");
            }
            l.d.frames(1);
        }
        ASSERT_EQ(numbers.size(), 3u);
        for (int n : numbers)
            EXPECT_TRUE(n == 3 || n == 5 || n == 6 || n == 7) << n;
        EXPECT_NE(numbers[0], numbers[1]);
        EXPECT_NE(numbers[0], numbers[2]);
        EXPECT_NE(numbers[1], numbers[2]);
        l.d.frames(1);
        EXPECT_TRUE(l.run.finished());
    }
}

// Every digit lights exactly its segments, all three lamps of each; 10 and -1 leave the display dark.
TEST(Level0116, DisplayShowsEachDigitAndNothingElse) {
    Level0116 l;
    for (int x : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 0}) {
        SCOPED_TRACE("show " + std::to_string(x));
        l.d.set(l.level("number"), std::to_string(x));
        l.d.set(l.level("phase"), "2");
        l.d.frames(1);
        const std::string want = (x >= 0 && x <= 9) ? kSegments[static_cast<std::size_t>(x)] : "";
        for (int s = 1; s <= 7; ++s)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(l.on(lampPath(s, j)), want.find(char('0' + s)) != std::string::npos)
                    << "segment " << s << " lamp " << j;
    }
}

// The lamps form the digit on screen: each horizontal segment is a row of three from left to right, each
// upright segment a column of three from top to bottom, in the places a seven-segment digit has them.
TEST(Level0116, LampsFormTheDigit) {
    Level0116 l;
    Engine& engine = l.run.engine();
    auto at = [&](int s, int j) { // pixels, y up
        const GameObject& lamp = engine.require("Led03_" + std::to_string(s) + "_" + std::to_string(j));
        const Vec3 p = engine.mainCamera()->worldToScreenPoint(lamp.worldPosition());
        return Vec2(p.x, p.y);
    };
    for (int s = 1; s <= 7; ++s)
        for (int j = 1; j <= 2; ++j) {
            SCOPED_TRACE("segment " + std::to_string(s) + " lamp " + std::to_string(j));
            const Vec2 a = at(s, j), b = at(s, j + 1);
            if (s <= 3) {
                EXPECT_NEAR(a.y, b.y, 1.0f);
                EXPECT_LT(a.x, b.x);
            } else {
                EXPECT_NEAR(a.x, b.x, 1.0f);
                EXPECT_GT(a.y, b.y);
            }
        }
    // Top above the upper uprights, above the middle, above the lower uprights, above the bottom.
    EXPECT_GT(at(1, 2).y, at(4, 1).y);
    EXPECT_GT(at(4, 3).y, at(2, 2).y);
    EXPECT_GT(at(2, 2).y, at(6, 1).y);
    EXPECT_GT(at(6, 3).y, at(3, 2).y);
    EXPECT_NEAR(at(4, 1).y, at(5, 1).y, 1.0f);
    EXPECT_NEAR(at(6, 1).y, at(7, 1).y, 1.0f);
    // Left uprights left of the rows, right ones right of them.
    for (int row : {1, 2, 3}) {
        EXPECT_LT(at(4, 2).x, at(row, 1).x);
        EXPECT_LT(at(6, 2).x, at(row, 1).x);
        EXPECT_GT(at(5, 2).x, at(row, 3).x);
        EXPECT_GT(at(7, 2).x, at(row, 3).x);
    }
}

// 5 is switches 2 and 4; with switch 1 on as well it is 13, no answer, until switch 1 goes off.
TEST(Level0116, OnlyTheExactSumAnswers) {
    Level0116 l;
    Driver& d = l.d;
    ASSERT_TRUE(d.waitUntil(l.level("phase") + " == 3", 4));
    d.set(l.level("number"), "5");
    d.set(l.level("phase"), "2");
    d.frames(1);
    ASSERT_EQ(l.shown(), 5);
    d.tap("Switch01_1");
    d.tap("Switch01_2");
    d.tap("Switch01_4");
    d.wait(0.5f);
    EXPECT_EQ(l.field("level"), 0);
    EXPECT_FALSE(l.lamp(1));
    d.tap("Switch01_1");
    EXPECT_EQ(l.field("level"), 1);
    EXPECT_TRUE(l.lamp(1));
    // The switches stay as set for a second, then flip back off while the next intro runs.
    EXPECT_TRUE(l.switchOn(2) && l.switchOn(4));
    ASSERT_TRUE(d.waitUntil("Switch01_2.Switch01Controller.phase == false", 1.1f));
    EXPECT_FALSE(l.switchOn(4));
    EXPECT_EQ(l.field("phase"), 1);
}

// Switches set to the coming number during the intro answer it in the frame in which it is first shown.
TEST(Level0116, SwitchesSetDuringTheIntroAnswerAtOnce) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "file order");
        Level0116 l(RunOptions{1080, 1920, reverse});
        Driver& d = l.d;
        ASSERT_EQ(l.field("phase"), 1);
        l.enter(l.field("number"));
        ASSERT_EQ(l.field("phase"), 1) << "the intro is still running";
        ASSERT_TRUE(d.waitUntil(l.level("intro") + " == 20", 3));
        EXPECT_EQ(l.field("level"), 1);
        EXPECT_EQ(l.field("phase"), 0);
        EXPECT_EQ(l.shown(), l.field("number"));
        EXPECT_TRUE(l.lamp(1));
    }
}

} // namespace
} // namespace voltikon::game
