/*
 * Polls the buttons' lit state whenever the rule runs, and raises the headphones' phase once none
 * is dark.
 */
#include "game/level/scripts/Level0301Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0301Controller, LEVEL0301_GADGETS)

bool Level0301Controller::applyRule() {
    for (const auto& c : channel)
        if (!c->lit()) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
