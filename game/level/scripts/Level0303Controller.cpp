/*
 * Converts the time the key is held into a number of lit lamps and judges that number on release.
 * A match advances done and a miss restarts it; showCue then runs again because the cue follows
 * done.
 */
#include "game/level/scripts/Level0303Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0303Controller, LEVEL0303_GADGETS)

void Level0303Controller::describe(ClassBuilder<Level0303Controller>& c) {
    using L = Level0303Controller;
    c.field("done", &L::done).field("held", &L::held).field("lit", &L::lit);
}

void Level0303Controller::setUpGadgets() {
    showCue();
}

void Level0303Controller::showCue() {
    // A length of 4 lights only cue[3]. Once done reaches the end, the first test keeps kLengths
    // from being indexed and the cue goes dark.
    for (std::size_t i = 0; i < cue.size(); ++i)
        cue[i]->phase = done < int(kLengths.size()) && int(i) + 1 == kLengths[std::size_t(done)];
}

bool Level0303Controller::applyRule() {
    if (key->phase) {
        holding = true;
        held += frameTime();
        // Counted in whole steps with a little slack, so that frames of any length reach each lamp on time.
        lit = std::min(int(length.size()), int(std::floor(held / kStep + 1e-3f)));
    } else if (holding) {
        holding = false;
        // lit still holds the count from the last held frame, so it must be reset after this test.
        if (lit == kLengths[std::size_t(done)]) {
            tally[std::size_t(done)]->phase = true;
            ++done;
        } else {
            done = 0;
            for (const auto& t : tally)
                t->phase = false;
        }
        held = 0.0f;
        lit = 0;
        showCue();
    }
    for (std::size_t i = 0; i < length.size(); ++i)
        length[i]->phase = int(i) < lit;
    if (done < int(kLengths.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
