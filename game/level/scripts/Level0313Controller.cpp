#include "game/level/scripts/Level0313Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0313Controller, LEVEL0313_GADGETS)

void Level0313Controller::describe(ClassBuilder<Level0313Controller>& c) {
    using L = Level0313Controller;
    c.field("on", &L::on).field("mistakes", &L::mistakes);
}

void Level0313Controller::turnBack() {
    ++mistakes;
    for (std::size_t i = 0; i < gain.size(); ++i) {
        gain[i]->phase = 0.0f;
        // Active for this frame, so that the desk's own switching off is no inactive press.
        channel[i]->active = true;
        channel[i]->phase = false;
    }
}

bool Level0313Controller::applyRule() {
    if (!placed) {
        // Not at start-up: a green button sets itself active then.
        placed = true;
        for (auto& b : channel)
            b->active = false;
    }
    bool mistake = false;
    for (std::size_t i = 0; i < gain.size(); ++i) {
        const bool sprang = channel[i]->springingBack() && !springing[i];
        springing[i] = channel[i]->springingBack();
        if (sprang || (gain[i]->inUse() && channel[i]->phase)) mistake = true;
    }
    if (mistake) {
        turnBack();
        for (auto& t : tally)
            t->phase = false;
        for (auto& c : cue)
            c->phase = false;
        on = 0;
        return false;
    }
    on = 0;
    for (std::size_t i = 0; i < gain.size(); ++i) {
        // A finger's turn leaves its angle in `phase`; while the desk turns a knob home it holds 0, far from
        // every mark.
        const Knob03Controller& k = *gain[i];
        const bool ready = !k.inUse() && std::fabs(k.phase - kMarks[i]) <= kWindow;
        cue[i]->phase = monitor->phase && ready;
        channel[i]->active = monitor->phase && ready;
        tally[i]->phase = channel[i]->phase;
        on += channel[i]->phase ? 1 : 0;
    }
    if (on < int(channel.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
