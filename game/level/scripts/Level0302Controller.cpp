/*
 * Turns the time since set-up into a beat number and judges each press against that beat's window.
 * applyRule settles a window change before it reads the key, so a missed beat clears the tally
 * before the next press is counted.
 */
#include "game/level/scripts/Level0302Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0302Controller, LEVEL0302_GADGETS)

void Level0302Controller::describe(ClassBuilder<Level0302Controller>& c) {
    using L = Level0302Controller;
    c.field("count", &L::count).field("window", &L::window).field("taken", &L::taken);
}

void Level0302Controller::setUpGadgets() {
    startTime = now();
}

void Level0302Controller::clearTally() {
    count = 0;
    for (const auto& t : tally)
        t->phase = false;
}

bool Level0302Controller::applyRule() {
    const float t = now() - startTime - kFirstBeat;
    // With t = 1.3 and a period of 0.6, k is 2 and the lamp is lit until t = 1.5.
    const int k = t < 0.0f ? -1 : int(std::floor(t / kPeriod));
    const bool lit = k >= 0 && t - float(k) * kPeriod < kLit;
    beat->phase = lit;

    // A window is the beat lamp lit, and the frame after it goes out.
    const bool open = lit || wasLit;
    const int current = lit ? k : (wasLit ? window : -1);
    wasLit = lit;
    if (current != window) {
        // taken still describes the old window here, so this test must come before the reset
        // below.
        if (window >= 0 && !taken && count > 0) clearTally();
        window = current;
        taken = false;
    }

    if (key->phase) {
        key->phase = false; // taken: the key re-arms at once
        if (open && !taken) {
            taken = true;
            tally[std::size_t(count)]->phase = true;
            ++count;
        } else {
            clearTally();
        }
    }
    if (count < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
