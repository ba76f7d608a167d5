/*
 * Reduces the switches to a socket number and advances through kOrder when that number stays on
 * the asked socket. The lamps are drawn after the judging, so they already show the new request.
 */
#include "game/level/scripts/Level0304Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0304Controller, LEVEL0304_GADGETS)

void Level0304Controller::describe(ClassBuilder<Level0304Controller>& c) {
    using L = Level0304Controller;
    c.field("live", &L::live).field("done", &L::done);
}

void Level0304Controller::setUpGadgets() {
    startTime = now();
}

int Level0304Controller::route() const {
    // The root picks a pair and one branch switch picks within it; the other branch switch has no
    // effect.
    if (points[0]->phase) return points[2]->phase ? 3 : 2;
    return points[1]->phase ? 1 : 0;
}

bool Level0304Controller::applyRule() {
    const int asked = kOrder[std::size_t(done)];
    const int r = route();
    // Only a change of route can clear the tally. After a success the route still rests on the old
    // socket, which is usually no longer asked, and that costs nothing until a switch moves.
    if (r != live) {
        live = r;
        rest = 0.0f;
        if (r != asked) {
            done = 0;
            for (const auto& t : tally)
                t->phase = false;
        }
    } else if (r == asked) {
        rest += frameTime();
        if (rest >= kRest) {
            tally[std::size_t(done)]->phase = true;
            ++done;
            rest = 0.0f;
        }
    }

    const bool blinkOn = std::fmod(now() - startTime, kBlink) < 0.5f * kBlink;
    branch[0]->phase = live < 2;
    branch[1]->phase = live >= 2;
    for (std::size_t i = 0; i < socket.size(); ++i) {
        const bool isLive = int(i) == live;
        const bool isAsked = done < int(kOrder.size()) && int(i) == kOrder[std::size_t(done)];
        socket[i]->phase = isLive || (isAsked && blinkOn);
    }
    if (done < int(kOrder.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
