#include "game/level/scripts/Level0102Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0102Controller) {
    Level0102Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0102Controller, LEVEL0102_GADGETS)

void Level0102Controller::describe(ClassBuilder<Level0102Controller>& c) {
    describeFrame(c);
    describeGadgets(c);
}

bool Level0102Controller::applyRule() {
    // The lamps are the indicators; each follows its own pair every frame.
    led1->phase = switch1->phase && button1->phase;
    led2->phase = switch2->phase && button2->phase;
    return led1->phase && led2->phase;
}

} // namespace voltikon::game
