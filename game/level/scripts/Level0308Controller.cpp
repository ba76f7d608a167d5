#include "game/level/scripts/Level0308Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0308Controller, LEVEL0308_GADGETS)

void Level0308Controller::describe(ClassBuilder<Level0308Controller>& c) {
    using L = Level0308Controller;
    c.field("count", &L::count).field("window", &L::window).field("taken", &L::taken);
}

void Level0308Controller::setUpGadgets() {
    startTime = now();
}

void Level0308Controller::clearTally() {
    count = 0;
    for (const auto& t : tally)
        t->phase = false;
}

bool Level0308Controller::applyRule() {
    const float t = now() - startTime - kFirstBeat;
    const int k = t < 0.0f ? -1 : int(std::floor(t / kPeriod));
    const bool lit = k >= 0 && t - float(k) * kPeriod < kLit;
    fastBeat->phase = lit && !slowBeatAt(k);
    slowBeat->phase = lit && slowBeatAt(k);

    // A window is a lane's lamp lit, and the frame after it goes out.
    const int current = lit ? k : (wasLit ? window : -1);
    wasLit = lit;
    if (current != window) {
        if (window >= 0 && !taken && count > 0) clearTally();
        window = current;
        taken = false;
    }

    // The fast key is taken at once, which re-arms it; the slow key's press is the frame its phase rises.
    const bool fast = fastKey->phase;
    fastKey->phase = false;
    const bool slow = slowKey->phase && !slowWas;
    slowWas = slowKey->phase;
    for (const bool slowLane : {false, true}) {
        if (!(slowLane ? slow : fast)) continue;
        if (window >= 0 && !taken && slowBeatAt(window) == slowLane) {
            taken = true;
            tally[std::size_t(count)]->phase = true;
            ++count;
        } else {
            clearTally();
        }
        if (count == int(tally.size())) break;
    }
    if (count < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
