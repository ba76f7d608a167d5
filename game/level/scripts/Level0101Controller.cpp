/*
 * Solves the level from the button's phase alone, read at each check.
 */
#include "game/level/scripts/Level0101Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0101Controller, LEVEL0101_GADGETS)

bool Level0101Controller::applyRule() {
    return button->phase;
}

} // namespace voltikon::game
