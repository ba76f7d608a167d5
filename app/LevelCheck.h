#pragma once
// The level checker: for each level of the records, that its solve solves it at every frame length in both
// frame-call orders, that random touches on its controls seldom do, that every control a touch reaches
// matters to the solve, and that its star limits follow the rule of docs/levels.md.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace voltikon::app {

// The parts of a level's record the checker reads.
struct CheckedLevel {
    int slot = 0;
    std::string scene;
    std::array<float, 3> stars{}; // seconds for 1, 2 and 3 stars
    std::string solve;            // a script under LevelCheckOptions::solveDir; empty: the named solver plays
    std::string solver;
    std::vector<std::string> decoys; // controls (object paths) that deliberately do nothing
    bool randomExempt = false;
};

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

// The star limits (1, 2 and 3 stars, in seconds) the rule gives a solve of this many actions and waits.
std::array<float, 3> ruledStarLimits(int actions, double waits);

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
    double slowest = 0; // the longest of the solve runs' times
    std::array<float, 3> rule{};
};

LevelReport checkLevel(const CheckedLevel& level, const LevelCheckOptions& options);

// The records file (content/levels.json, or a fixture's); a bad file is an error naming it and the record.
std::vector<CheckedLevel> readCheckedLevels(const std::filesystem::path& file);
// The levels of the content's records.
std::vector<CheckedLevel> contentLevels(const LevelCheckOptions& options);

// Checks `only` (a scene name) or, when empty, every level; prints a line a level, a line a finding and the
// figures table. 0 when no level outside chapter one has a finding, 1 otherwise.
int runLevelChecks(const std::vector<CheckedLevel>& levels, const std::string& only,
                   const LevelCheckOptions& options, std::ostream& out);

// The rows of docs/levels.md's figures table, with its heading.
void printFigures(const std::vector<LevelReport>& reports, std::ostream& out);

} // namespace voltikon::app
