#include "game/level/solvers/LevelSolvers.h"

#include <array>
#include <cmath>
#include <string>

namespace voltikon::game {

namespace {

using solvers::number;
using solvers::tapUntil;
using solvers::waitFor;

// Level 0107: both knobs to their widest swing, then stop each needle close to the middle of its swing:
// press just before it will cross the middle, release and try again if the stop missed the green zone.
int solveLevel0107(Driver& d) {
    int touches = 0;
    touches += tapUntil(d, "Knob01_1", "Knob01_1.Knob01Controller.phase == 2", 4);
    touches += tapUntil(d, "Knob01_2", "Knob01_2.Knob01Controller.phase == 2", 4);
    const float zone = 3.0f * 0.1f / 4.5f; // the tolerance at the widest swing
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        const std::string real = "Meter01_" + n + ".Meter01Controller.realPhase";
        const std::string lamp = "Led03_" + n + ".Led03Controller.phase == true";
        bool caught = false;
        for (int attempt = 0; attempt < 30 && !caught; ++attempt) {
            float before = number(d, real);
            for (int frame = 0; frame < 600; ++frame) {
                d.frames(1);
                const float now = number(d, real);
                const float step = now - before;
                before = now;
                // The level sees a touch two frames after the finger lands.
                if (step != 0.0f && std::fabs(now + 2.0f * step) < zone * 0.5f) break;
            }
            d.tap("Button01_" + n);
            ++touches;
            d.frames(1);
            caught = d.holds(lamp);
            if (!caught && d.holds("LevelController.Level0107Controller.m" + n + "stop == true")) {
                d.tap("Button01_" + n); // missed: let the needle go on and wait for the next crossing
                ++touches;
                d.frames(1);
            }
        }
        if (!caught) throw SolveFailed("needle " + n + " was never stopped in the middle");
    }
    waitFor(d, "LevelController.LevelFinished.finished == true", 0.5f);
    return touches;
}

const RegisterLevelSolver registered("Level0107", solveLevel0107);

} // namespace

} // namespace voltikon::game
