#include "game/level/scripts/Level0102Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0102Controller, LEVEL0102_GADGETS)

bool Level0102Controller::applyRule() {
    // The lamps are the indicators; each follows its own pair every frame.
    led1->phase = switch1->phase && button1->phase;
    led2->phase = switch2->phase && button2->phase;
    return led1->phase && led2->phase;
}

} // namespace voltikon::game
