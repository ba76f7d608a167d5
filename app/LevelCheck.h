#pragma once
// The level checker: for each level of the records, that its solve solves it at every frame length in both
// frame-call orders, that random touches on its controls seldom do, that every control a touch reaches
// matters to the solve, and that its star limits follow the rule of docs/levels.md.
#include "game/state/LevelRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace voltikon::app {

// A level's record: its slot, scene, star limits, solve script (under LevelCheckOptions::solveDir) or named
// solver, decoys and whether random touches may solve it.
using CheckedLevel = game::LevelRecord;

struct LevelCheckOptions {
    std::string contentDir; // empty: the source tree's
    std::filesystem::path solveDir;
    int randomRuns = 200;
    double randomSeconds = 60.0;
    // Random runs may solve a level in at most this share of runs.
    double randomShare = 0.05;
    // Levels before this slot (chapter one) are reported, never failed: their limits are fixed.
    int firstCheckedSlot = 20;
};

// The star limits (1, 2 and 3 stars, in seconds) the rule gives a solve of this many actions, waits and
// finger travel on controls (in shorter sides of the screen).
std::array<float, 3> ruledStarLimits(int actions, double waits, double travel);

struct LevelReport {
    CheckedLevel level;
    bool reportOnly = false;
    std::vector<std::string> findings;
    int solvedRuns = 0; // of the six solve runs
    int randomSolved = 0;
    int randomRuns = 0;
    std::vector<std::string> controls;
    int actions = 0;
    double waits = 0;   // the level's time at the solve, 1/60 s frames in file order
    double travel = 0;  // how far its fingers moved on controls, in shorter sides of the screen
    double slowest = 0; // the longest of the solve runs' times
    std::array<float, 3> rule{};
};

LevelReport checkLevel(const CheckedLevel& level, const LevelCheckOptions& options);

// The records of `folder`/levels.json (a fixture's), or of the content's levels.json when it is empty.
std::vector<CheckedLevel> checkedLevels(const LevelCheckOptions& options,
                                        const std::filesystem::path& folder = {});

// Checks `only` (a scene name) or, when empty, every level; prints a line a level, a line a finding and the
// figures table. 0 when no level outside chapter one has a finding, 1 otherwise.
int runLevelChecks(const std::vector<CheckedLevel>& levels, const std::string& only,
                   const LevelCheckOptions& options, std::ostream& out);

// The rows of docs/levels.md's figures table, with its heading.
void printFigures(const std::vector<LevelReport>& reports, std::ostream& out);

} // namespace voltikon::app
