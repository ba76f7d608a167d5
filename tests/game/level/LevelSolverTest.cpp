// The solvers of the levels that need a watching player, as their records name them: each solves its level
// from the level's first frame in both frame-call orders, with touches only, and the win is saved.
#include "game/level/LevelRun.h"
#include "game/level/solvers/LevelSolvers.h"
#include "game/state/LevelRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::LevelRun;
using testing::RunOptions;

struct SolverCase {
    int slot;
    std::string scene, solver;
    bool reverseOrder;
};

class LevelSolver : public ::testing::TestWithParam<SolverCase> {};

TEST_P(LevelSolver, SolvesItsLevel) {
    const SolverCase& c = GetParam();
    const auto solve = findLevelSolver(c.solver);
    ASSERT_NE(solve, nullptr) << "no solver registered as " << c.solver;
    LevelRun run(c.slot, c.scene, RunOptions{1080, 1920, c.reverseOrder});
    run.boot.frames(1);
    int touches = 0;
    try {
        touches = solve(run.driver);
    } catch (const SolveFailed& f) {
        FAIL() << f.what();
    }
    EXPECT_TRUE(run.finished());
    EXPECT_GT(touches, 0);
    run.boot.frames(3);
    EXPECT_GT(run.state().getLevelRecord(c.slot), 0.0f);
    EXPECT_TRUE(run.saveFileExists());
}

std::vector<SolverCase> solverCases() {
    std::vector<SolverCase> v;
    for (const LevelRecord& r : levelRecords())
        if (!r.solver.empty())
            for (bool reverse : {false, true})
                v.push_back({r.slot, r.scene, r.solver, reverse});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Records, LevelSolver, ::testing::ValuesIn(solverCases()),
                         [](const ::testing::TestParamInfo<SolverCase>& info) {
                             return info.param.scene + (info.param.reverseOrder ? "_reversed" : "");
                         });

} // namespace
} // namespace voltikon::game
