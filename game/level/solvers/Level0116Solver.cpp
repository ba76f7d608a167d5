#include "game/level/solvers/LevelSolvers.h"

#include <array>
#include <cmath>
#include <string>

namespace voltikon::game {

namespace {

using solvers::number;
using solvers::tapUntil;
using solvers::waitFor;

// Level 0116: read the digit the display settles on after its run of random digits and set it on the four
// switches worth 8, 4, 2 and 1; three numbers in a row solve it.
int solveLevel0116(Driver& d) {
    int touches = 0;
    // Segments lit by each digit, bit 0 for segment 1 (top, middle, bottom, upper left, upper right, lower
    // left, lower right).
    constexpr std::array<int, 10> kDigits = {0b1111101, 0b1010000, 0b0110111, 0b1010111, 0b1011010,
                                             0b1001111, 0b1101111, 0b1010001, 0b1111111, 0b1011111};
    // The words of the checks asked every frame, made once.
    std::array<std::string, 7> segmentLit;
    for (int s = 1; s <= 7; ++s)
        segmentLit[static_cast<std::size_t>(s - 1)] =
            "Led03_" + std::to_string(s) + "_1.Led03Controller.phase == true";
    std::array<std::string, 4> switchOn;
    for (int i = 1; i <= 4; ++i)
        switchOn[static_cast<std::size_t>(i - 1)] =
            "Switch01_" + std::to_string(i) + ".Switch01Controller.phase == true";
    auto display = [&] {
        int lit = 0;
        for (int s = 1; s <= 7; ++s)
            if (d.holds(segmentLit[static_cast<std::size_t>(s - 1)])) lit |= 1 << (s - 1);
        return lit;
    };
    for (int round = 0; round < 3; ++round) {
        // The switches go back to off a second after a right number; the next number follows its digit run.
        auto anyOn = [&] {
            for (const auto& on : switchOn)
                if (d.holds(on)) return true;
            return false;
        };
        for (int frame = 0; frame < 3 * 60 && anyOn(); ++frame)
            d.frames(1);
        if (anyOn()) throw SolveFailed("the switches were not put back to off");
        int shown = -1, steadyFrames = 0;
        for (int frame = 0; frame < 10 * 60 && steadyFrames < 40; ++frame) {
            d.frames(1);
            const int lit = display();
            steadyFrames = lit == shown ? steadyFrames + 1 : 0;
            shown = lit;
        }
        int digit = -1;
        for (int k = 0; k < 10; ++k)
            if (kDigits[static_cast<std::size_t>(k)] == shown) digit = k;
        if (digit < 0) throw SolveFailed("the display shows no digit");
        const int before = int(d.holds("Led01_1.Led01Controller.phase == true")) +
                           int(d.holds("Led01_2.Led01Controller.phase == true")) +
                           int(d.holds("Led01_3.Led01Controller.phase == true"));
        for (int i = 0; i < 4; ++i) {
            const bool want = (digit & (8 >> i)) != 0;
            const std::string sw = "Switch01_" + std::to_string(i + 1);
            if (want) touches += tapUntil(d, sw, sw + ".Switch01Controller.phase == true", 2);
        }
        d.frames(2);
        const int after = int(d.holds("Led01_1.Led01Controller.phase == true")) +
                          int(d.holds("Led01_2.Led01Controller.phase == true")) +
                          int(d.holds("Led01_3.Led01Controller.phase == true"));
        if (after != before + 1) throw SolveFailed("setting " + std::to_string(digit) + " lit no new lamp");
    }
    waitFor(d, "LevelController.LevelFinished.finished == true", 0.5f);
    return touches;
}

const RegisterLevelSolver registered("Level0116", solveLevel0116);

} // namespace

} // namespace voltikon::game
