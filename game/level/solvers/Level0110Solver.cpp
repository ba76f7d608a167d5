#include "game/level/solvers/LevelSolvers.h"

#include <array>
#include <cmath>
#include <string>

namespace voltikon::game {

namespace {

using solvers::number;
using solvers::tapUntil;
using solvers::waitFor;

// Level 0110: three rows of running lights; whichever row's light reaches its last two lamps, press that
// row's button, until all three main lamps are lit.
int solveLevel0110(Driver& d) {
    int touches = 0;
    std::array<int, 3> held{-1, -1, -1}; // frames each finger has been down, -1 while up
    // The words of each row's checks, made once: they are asked every frame for two minutes of game.
    struct Row {
        std::string zone9, zone10, pressed, button;
    };
    std::array<Row, 3> rows;
    for (int r = 0; r < 3; ++r) {
        const std::string row = std::to_string(r + 1);
        rows[static_cast<std::size_t>(r)] = {"Led03_" + row + "9.Led03Controller.phase == true",
                                             "Led03_" + row + "10.Led03Controller.phase == true",
                                             "Button01_" + row + ".Button01Controller.phase == true",
                                             "Button01_" + row};
    }
    for (int frame = 0; frame < 120 * 60 && !d.holds("LevelController.LevelFinished.finished == true");
         ++frame) {
        for (int r = 0; r < 3; ++r) {
            const Row& row = rows[static_cast<std::size_t>(r)];
            int& h = held[static_cast<std::size_t>(r)];
            if (h >= 0) {
                if (++h >= 2) {
                    d.up(r + 1);
                    h = -1;
                }
                continue;
            }
            const bool inZone = d.holds(row.zone9) || d.holds(row.zone10);
            if (inZone && !d.holds(row.pressed)) {
                d.down(r + 1, row.button);
                ++touches;
                h = 0;
            }
        }
        d.frames(1);
    }
    for (int r = 0; r < 3; ++r)
        if (held[static_cast<std::size_t>(r)] >= 0) d.up(r + 1);
    d.frames(1);
    if (!d.holds("LevelController.LevelFinished.finished == true"))
        throw SolveFailed("not solved in two minutes");
    return touches;
}

const RegisterLevelSolver registered("Level0110", solveLevel0110);

} // namespace

} // namespace voltikon::game
