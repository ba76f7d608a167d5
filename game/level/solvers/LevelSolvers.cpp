/*
 * Maps level names to solvers in one table, filled by static registration objects and read by
 * name, and gives solvers helpers that throw SolveFailed when the game does not answer as
 * expected.
 */
#include "game/level/solvers/LevelSolvers.h"

#include <cstdio>
#include <map>
#include <string>

namespace voltikon::game {

namespace {
// Built on first call, so registrations in other files work whichever file initialises first.
std::map<std::string, LevelSolver, std::less<>>& registry() {
    static std::map<std::string, LevelSolver, std::less<>> r;
    return r;
}
} // namespace

LevelSolver findLevelSolver(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

RegisterLevelSolver::RegisterLevelSolver(const char* name, LevelSolver solver) {
    // A repeated name replaces the earlier solver.
    registry()[name] = solver;
}

namespace solvers {

// Returns the taps made: 0 if the condition already holds.
int tapUntil(Driver& d, const std::string& object, const std::string& condition, int tries) {
    int taps = 0;
    for (; taps < tries && !d.holds(condition); ++taps) {
        d.tap(object);
        d.frames(1);
    }
    // Asked again because the last allowed tap may have met it.
    if (!d.holds(condition)) throw SolveFailed("tapping " + object + " never gave '" + condition + "'");
    return taps;
}

void waitFor(Driver& d, const std::string& condition, float seconds) {
    if (!d.waitUntil(condition, seconds)) {
        char buf[32];
        // Prints 0.5 as "0.5", not "0.500000" as std::to_string would.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
        throw SolveFailed("waited " + std::string(buf) + " s in vain for '" + condition + "' (in scene " +
                          d.engine().activeSceneName() + ")");
    }
}

float number(const Driver& d, const std::string& expr) {
    double v = 0;
    if (!valueAsNumber(d.read(expr), v)) throw SolveFailed("'" + expr + "' is not a number");
    return static_cast<float>(v);
}

} // namespace solvers

} // namespace voltikon::game
