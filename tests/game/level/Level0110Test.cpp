// Level 0110 needs a player who watches three rows at once: whichever row's light reaches its last two lamps,
// that row's button is pressed. The solving test plays it so with the level's solver, with three random
// seeds, both frame-call orders and both screen shapes, and checks on the way that no step starts lights in
// two rows.
#include "game/level/LevelRun.h"
#include "game/level/scripts/Level0110Controller.h"
#include "game/level/solvers/LevelSolvers.h"

#include <gtest/gtest.h>

#include <string>

namespace voltikon::game {
namespace {

using testing::LevelRun;
using testing::RunOptions;

constexpr int kSlot = 9;
constexpr const char* kScene = "Level0110";

bool lamp(const Driver& d, const std::string& object, const char* cls) {
    return d.holds(object + "." + cls + ".phase == true");
}

class Level0110Solve : public ::testing::TestWithParam<RunOptions> {};

TEST_P(Level0110Solve, CatchesLightsUntilSixteenPoints) {
    const RunOptions o = GetParam();
    int framesWithTwoRowsEntering = 0, score = 0;
    LevelRun run(kSlot, kScene, o);
    Driver& d = run.driver;
    run.engine().addFrameHook([&](Engine&) {
        int entering = 0;
        for (int r = 1; r <= 3; ++r)
            entering += lamp(d, "Led04_" + std::to_string(r) + "1", "Led04Controller") ? 1 : 0;
        framesWithTwoRowsEntering += entering > 1 ? 1 : 0;
        // The level's script hands over once solved; its score is read while it is there.
        GameObject* lc = run.engine().find("LevelController");
        double v = 0;
        if (lc && lc->getComponent<Level0110Controller>() &&
            valueAsNumber(d.read("LevelController.Level0110Controller.score"), v))
            score = int(v);
    });

    // Played by the level's own solver, the one the complete run uses.
    int presses = 0;
    ASSERT_NO_THROW(presses = findLevelSolver(kScene)(d));
    EXPECT_EQ(framesWithTwoRowsEntering, 0) << "a step started lights in two rows";
    ASSERT_TRUE(run.finished()) << "not solved in two minutes, " << presses << " presses";
    EXPECT_GE(presses, 16);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lamp(d, "Led01_" + std::to_string(i), "Led01Controller")) << i;
    EXPECT_GE(score, 16);

    d.frames(3);
    EXPECT_TRUE(d.holds("UIScripts.UIScripts.showWin == 3"));
    double saved = 0;
    ASSERT_TRUE(valueAsNumber(d.read("UIScripts.UIScripts.savedTime"), saved));
    EXPECT_EQ(run.state().getLevelRecord(kSlot), static_cast<float>(saved));
    EXPECT_GT(saved, 5.0);
    EXPECT_TRUE(run.saveFileExists());
    ASSERT_TRUE(d.waitUntil("inGameGUI/Canvas3/NextButton shown == true", 3));
    d.wait(0.5f);
    d.tap("inGameGUI/Canvas3/NextButton");
    ASSERT_TRUE(d.waitUntil("scene == Level0111", 2));
    EXPECT_EQ(run.state().lastPlayed, kSlot + 1);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndOrders, Level0110Solve,
                         ::testing::Values(RunOptions{1080, 1920, false, 1}, RunOptions{1080, 1920, true, 1},
                                           RunOptions{1080, 2160, false, 2}, RunOptions{1080, 2160, true, 2},
                                           RunOptions{1080, 1920, false, 3}, RunOptions{1080, 1920, true, 3}),
                         [](const ::testing::TestParamInfo<RunOptions>& info) {
                             return std::to_string(info.param.height) + "_seed" +
                                    std::to_string(info.param.seed) +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

} // namespace
} // namespace voltikon::game
