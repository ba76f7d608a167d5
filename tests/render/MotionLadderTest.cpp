/*
 * Feeds hand-written frame times to a MotionLadder and compares the share it reports with the
 * expected one, first from a table of sequences under one budget, then around changes of top and
 * budget.
 */
#include <gtest/gtest.h>

#include "render/MotionLadder.h"

#include <string>
#include <vector>

using voltikon::gfx::MotionLadder;

namespace {

// Turning frames of a budget of 10 ms, given by what each took, and the share drawn after them.
struct Case {
    const char* what;
    std::vector<float> took;
    float share;
};

} // namespace

TEST(MotionLadder, TheShareFollowsWhatTurningFramesTake) {
    const float top = 0.5f;
    // With a budget of 10, {20, 20} takes two steps, 0.5 to 0.45 to 0.4; eight frames of 1 then
    // win one step back, to 0.45.
    const Case cases[] = {
        {"no frame yet", {}, 0.5f},
        {"one slow frame is a hiccup", {12}, 0.5f},
        {"one frame far over the budget is not", {16}, 0.45f},
        {"two slow frames in a row step down", {12, 12}, 0.45f},
        {"each of two far over it steps", {20, 20}, 0.4f},
        {"slow frames apart do not", {12, 8, 12, 8, 12}, 0.5f},
        {"a frame inside the budget breaks a run of slow ones", {12, 9, 12}, 0.5f},
        {"a long slow turn goes down to half the top and no further", std::vector<float>(40, 50.0f), 0.25f},
        {"fast frames never go above the top", std::vector<float>(40, 1.0f), 0.5f},
        {"eight fast frames step back up", {20, 20, 1, 1, 1, 1, 1, 1, 1, 1}, 0.45f},
        {"seven do not", {20, 20, 1, 1, 1, 1, 1, 1, 1}, 0.4f},
        {"frames just inside the budget hold the share", {20, 20, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 0.4f},
    };
    for (const Case& c : cases) {
        // A new ladder for each case, because the share and any run of slow or fast frames carry
        // over between calls.
        MotionLadder ladder;
        ladder.setTop(top);
        ladder.setBudget(10.0f);
        for (float ms : c.took)
            ladder.turningFrameTook(ms);
        EXPECT_FLOAT_EQ(ladder.share(), c.share) << c.what;
    }
}

TEST(MotionLadder, WithoutABudgetOrAfterANewTopTheShareIsTheTop) {
    // setBudget is not called here, so this checks the default.
    MotionLadder fixed;
    fixed.setTop(0.5f);
    for (int i = 0; i < 10; ++i)
        fixed.turningFrameTook(100.0f);
    EXPECT_FLOAT_EQ(fixed.share(), 0.5f) << "no budget: nothing steps";

    MotionLadder ladder;
    ladder.setTop(0.5f);
    ladder.setBudget(10.0f);
    for (int i = 0; i < 10; ++i)
        ladder.turningFrameTook(100.0f);
    ASSERT_LT(ladder.share(), 0.5f);
    ladder.setTop(0.4f);
    EXPECT_FLOAT_EQ(ladder.share(), 0.4f);
    // Without these slow frames the share would still be 0.4 from setTop, and the last check would
    // pass even if setBudget(0) did nothing.
    for (int i = 0; i < 10; ++i)
        ladder.turningFrameTook(100.0f);
    ladder.setBudget(0.0f);
    EXPECT_FLOAT_EQ(ladder.share(), 0.4f) << "taking the budget away goes back to the top";
}
