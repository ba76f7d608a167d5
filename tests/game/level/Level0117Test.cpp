// Level 0117 counted in steps of its rows: a press lights the first lamp of the picked row at once and
// feeds five more, so the row's main lamp is lit for six steps from the eighth step after the press; a
// second press while the row is still being fed lengthens the run. Steps are read off the level's step time.
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::LevelRun;
using testing::RunOptions;

struct Level0117 {
    explicit Level0117(RunOptions o = {}) : run(14, "Level0117", o), d(run.driver) { run.boot.frames(1); }

    bool on(const std::string& path) const { return d.holds(path + ".phase == true"); }
    bool main(int row) const { return on("Led01_" + std::to_string(row) + ".Led01Controller"); }
    bool small(int row, int pos) const {
        return on("Led03_" + std::to_string(row) + "_" + std::to_string(pos) + ".Led03Controller");
    }
    int litInRow(int row) const {
        int n = 0;
        for (int p = 1; p <= 8; ++p)
            n += small(row, p) ? 1 : 0;
        return n;
    }
    std::string stepTime() const {
        return valueToString(d.read("LevelController.Level0117Controller.waitStart"));
    }

    // Presses the button and runs frames until the level has taken the press: the button has been pressed
    // and its phase is written back to false.
    void press() {
        const std::string pressed = "played button_01 == " + std::to_string(++presses);
        d.down(1, "Button01_1");
        for (int guard = 0; guard < 5; ++guard) {
            d.frames(1);
            if (d.holds(pressed) && d.holds("Button01_1.Button01Controller.phase == false")) break;
        }
        ASSERT_TRUE(d.holds(pressed));
        steps = 0;
        d.up(1);
    }
    // Runs frames up to and including the next step.
    void nextStep() {
        const std::string before = stepTime();
        for (int guard = 0; guard < 60 && stepTime() == before; ++guard)
            d.frames(1);
        ++steps;
    }
    void tapKnobTo(int position) {
        for (int guard = 0;
             guard < 4 && !d.holds("Knob01_1.Knob01Controller.phase == " + std::to_string(position));
             ++guard) {
            d.tap("Knob01_1");
            d.frames(1);
        }
        ASSERT_TRUE(d.holds("Knob01_1.Knob01Controller.phase == " + std::to_string(position)));
    }

    // The steps after the last press at which a row's main lamp was lit.
    std::vector<int> litSteps(int row, int until) {
        std::vector<int> lit;
        while (steps < until) {
            nextStep();
            if (main(row)) lit.push_back(steps);
            for (int other = 1; other <= 3; ++other)
                if (other != row) {
                    EXPECT_EQ(litInRow(other) + (main(other) ? 1 : 0), 0) << "row " << other;
                }
        }
        return lit;
    }

    LevelRun run;
    Driver& d;
    int steps = 0;
    int presses = 0;
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

TEST(Level0117, OnePressMakesARunOfSix) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "file order");
        Level0117 l(RunOptions{1080, 1920, reverse});
        l.press();
        EXPECT_TRUE(l.small(1, 1)) << "lit at once";
        EXPECT_EQ(l.litInRow(1), 1);
        EXPECT_FALSE(l.d.holds("Button01_1.Button01Controller.phase == true")) << "the press is consumed";
        l.nextStep();
        EXPECT_TRUE(l.small(1, 1) && l.small(1, 2));
        EXPECT_EQ(l.litSteps(1, 16), range(8, 13));
        EXPECT_EQ(l.litInRow(1), 0);
        EXPECT_FALSE(l.run.finished());
    }
}

TEST(Level0117, SecondPressTwoStepsLaterMakesARunOfEight) {
    Level0117 l;
    l.press();
    l.nextStep();
    l.nextStep();
    l.press(); // the row still has three lamps to be fed
    EXPECT_EQ(l.litInRow(1), 3);
    for (int i = 0; i < 5; ++i)
        l.nextStep();
    EXPECT_EQ(l.litInRow(1), 8) << "the whole row is lit";
    // Counted from the second press: its lamp went in two steps after the first one's.
    EXPECT_EQ(l.litSteps(1, 16), range(6, 13));
}

TEST(Level0117, KnobPicksTheRow) {
    for (int row : {2, 3}) {
        SCOPED_TRACE("row " + std::to_string(row));
        Level0117 l;
        l.tapKnobTo(row - 1);
        l.press();
        EXPECT_TRUE(l.small(row, 1));
        EXPECT_EQ(l.litSteps(row, 16), range(8, 13));
    }
}

} // namespace
} // namespace voltikon::game
