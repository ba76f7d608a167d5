#include "game/level/scripts/Level0307Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0307Controller, LEVEL0307_GADGETS)

void Level0307Controller::describe(ClassBuilder<Level0307Controller>& c) {
    c.field("lit", &Level0307Controller::lit);
}

void Level0307Controller::allOff() {
    for (const auto& b : channel)
        b->phase = false;
    lit = 0;
}

bool Level0307Controller::applyRule() {
    int on = 0;
    for (const auto& s : arm)
        on += s->phase ? 1 : 0;
    bool wrong = false;
    for (std::size_t i = 0; i < channel.size(); ++i) {
        // Written every frame: the button sets `active` itself when it starts.
        channel[i]->active = on == 1 && arm[std::size_t(kArmedBy[i])]->phase;
        const bool now = channel[i]->springingBack();
        if (now && !springing[i]) wrong = true; // a press on an unarmed button
        springing[i] = now;
    }
    // The lit lenses must be a run from the left.
    int run = 0;
    while (run < int(channel.size()) && channel[std::size_t(run)]->phase)
        ++run;
    for (std::size_t i = std::size_t(run); i < channel.size(); ++i)
        wrong = wrong || channel[i]->phase;
    if (wrong) {
        allOff();
        return false;
    }
    lit = run;
    if (lit < int(channel.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
