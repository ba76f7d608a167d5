#pragma once
// The complete run: the whole game played from the menu by touches only, as a player would, with one line
// per level and a check of the level selector at the end.
#include "voltikon/platform/Engine.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace voltikon::app {

struct AutoplayOptions {
    // Where the levels' solving scripts are ("<scene>_solve.vsc"); levels that need a watching player are
    // played by routines of their own.
    std::filesystem::path levelScripts;
    // Also prints the distribution of the frames' wall times and the scenes of the slowest frames.
    bool stats = false;
};

enum class AutoplayResult {
    Complete,   // every level solved, the closing screen passed and the selector shows every level finished
    Incomplete, // stopped at a level this build does not have yet; everything before it passed
    Failed,     // a level could not be solved, or the flow went somewhere it should not
};

// Plays from the scene "Menu" with a fresh data folder. Prints one line per level (slot, scene, time, stars)
// and, on a stop, which level and why.
AutoplayResult runAutoplay(Engine& engine, const AutoplayOptions& options, std::ostream& out);

// Plays the level that has just loaded with the level solver registered under that name (the levels that
// need a watching player, game/level/solvers), until it is solved; false, and why, when there is no such
// solver or it gave up.
bool playLevelRoutine(Engine& engine, const std::string& name, std::string& why);

// The scenes the complete run loads after the menu, in order.
std::vector<std::string> autoplayRoute();

} // namespace voltikon::app
