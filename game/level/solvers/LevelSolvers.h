#pragma once
// Solvers for the levels that need a watching player, whose timing or reading a scenario script cannot
// express. Each is registered under the name a level record gives in "solver" and plays the level by touches
// from its first frame until it is solved; the complete run (--autoplay) and the tests share them.
#include "voltikon/platform/Scenario.h"

#include <stdexcept>
#include <string_view>

namespace voltikon::game {

// The level could not be solved; the message says where it got stuck.
struct SolveFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plays until the level is solved and returns the touches it made; throws SolveFailed when it cannot.
using LevelSolver = int (*)(Driver&);

// The solver registered under a name, or nullptr.
LevelSolver findLevelSolver(std::string_view name);

struct RegisterLevelSolver {
    RegisterLevelSolver(const char* name, LevelSolver solver);
};

namespace solvers {
// Taps until the condition holds, at most `tries` taps a frame apart; returns the taps made.
int tapUntil(Driver& d, const std::string& object, const std::string& condition, int tries);
void waitFor(Driver& d, const std::string& condition, float seconds);
float number(const Driver& d, const std::string& expr);
} // namespace solvers

} // namespace voltikon::game
