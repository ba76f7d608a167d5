/*
 * Compares each button with its remembered state, so a change counts once, and either advances
 * next through kOrder or calls startAgain. The cue's timing hangs on cueStart, set at setup and
 * moved by each restart.
 */
#include "game/level/scripts/Level0311Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0311Controller, LEVEL0311_GADGETS)

void Level0311Controller::describe(ClassBuilder<Level0311Controller>& c) {
    using L = Level0311Controller;
    c.field("replaying", &L::replaying).field("next", &L::next).field("lit", &L::lit);
}

void Level0311Controller::setUpGadgets() {
    cueStart = now() + kCueLead;
}

void Level0311Controller::startAgain() {
    for (std::size_t i = 0; i < track.size(); ++i) {
        track[i]->phase = false;
        // Cleared together with the button, or the next pass would take the level's own switching
        // off as a change and restart again.
        seen[i] = false;
    }
    next = 0;
    replaying = true;
    cueStart = now() + kCueLead;
}

bool Level0311Controller::applyRule() {
    const float t = now() - cueStart;
    replaying = t < kCueStep * float(kOrder.size());

    for (std::size_t i = 0; i < track.size(); ++i) {
        if (track[i]->phase == seen[i]) continue;
        seen[i] = track[i]->phase;
        // Once next is 4 no turn is left: the bound check stops a read past the end of kOrder, and
        // a further change restarts.
        const bool inTurn = next < int(kOrder.size()) && int(i) == kOrder[std::size_t(next)];
        const bool beforeLit = next == 0 || track[std::size_t(kOrder[std::size_t(next - 1)])]->lit();
        if (replaying || !track[i]->phase || !inTurn || !beforeLit) {
            startAgain();
            break;
        }
        ++next;
    }

    const int step = t < 0.0f ? -1 : int(std::floor(t / kCueStep));
    for (std::size_t i = 0; i < cue.size(); ++i)
        cue[i]->phase = replaying && step >= 0 && kOrder[std::size_t(step)] == int(i) &&
                        t - float(step) * kCueStep < kCueLit;

    lit = 0;
    for (int k = 0; k < next; ++k)
        lit += track[std::size_t(kOrder[std::size_t(k)])]->lit() ? 1 : 0;
    // Counts lit(), not presses, so next can reach 4 before the level solves.
    if (lit < int(track.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
