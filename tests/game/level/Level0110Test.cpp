// Level 0110 needs a player who watches three rows at once: whichever row's light reaches its last two lamps,
// that row's button is pressed. The solving test plays it so, frame by frame, with three random seeds, both
// frame-call orders and both screen shapes, and checks on the way that no step starts lights in two rows.
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <array>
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
    LevelRun run(kSlot, kScene, o);
    Driver& d = run.driver;
    const std::string level = "LevelController.Level0110Controller.";

    // Frames each finger has been down, or -1 while it is up; finger r + 1 plays row r.
    std::array<int, 3> held{-1, -1, -1};
    int presses = 0;
    for (int frame = 0; frame < 120 * 60 && !run.finished(); ++frame) {
        for (int r = 0; r < 3; ++r) {
            const std::string row = std::to_string(r + 1);
            if (held[static_cast<std::size_t>(r)] >= 0) {
                if (++held[static_cast<std::size_t>(r)] >= 2) {
                    d.up(r + 1);
                    held[static_cast<std::size_t>(r)] = -1;
                }
                continue;
            }
            const bool inZone = lamp(d, "Led03_" + row + "9", "Led03Controller") ||
                                lamp(d, "Led03_" + row + "10", "Led03Controller");
            if (inZone && !lamp(d, "Button01_" + row, "Button01Controller")) {
                d.down(r + 1, "Button01_" + row);
                held[static_cast<std::size_t>(r)] = 0;
                ++presses;
            }
        }
        d.frames(1);
        int entering = 0;
        for (int r = 1; r <= 3; ++r)
            entering += lamp(d, "Led04_" + std::to_string(r) + "1", "Led04Controller") ? 1 : 0;
        ASSERT_LE(entering, 1) << "a step started lights in two rows";
    }
    ASSERT_TRUE(run.finished()) << "not solved in two minutes, " << presses << " presses";
    EXPECT_GE(presses, 16);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lamp(d, "Led01_" + std::to_string(i), "Led01Controller")) << i;
    EXPECT_TRUE(d.holds(level + "score >= 16"));

    for (int r = 0; r < 3; ++r)
        if (held[static_cast<std::size_t>(r)] >= 0) d.up(r + 1);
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
