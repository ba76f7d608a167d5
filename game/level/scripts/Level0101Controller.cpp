#include "game/level/scripts/Level0101Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0101Controller) {
    Level0101Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0101Controller, LEVEL0101_GADGETS)

void Level0101Controller::describe(ClassBuilder<Level0101Controller>& c) {
    describeFrame(c);
    describeGadgets(c);
}

bool Level0101Controller::applyRule() {
    return button->phase;
}

} // namespace voltikon::game
