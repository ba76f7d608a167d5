#include "game/level/scripts/Level0106Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0106Controller, LEVEL0106_GADGETS)

void Level0106Controller::setUpGadgets() {
    meter->phase = -1.0f;
}

bool Level0106Controller::applyRule() {
    bool rising = false;
    if (switch1->phase && switch2->phase) {
        // The small lamp shows the first button; with a switch off it keeps what it showed.
        sled->phase = button1->phase;
        rising = button2->phase && sled->phase;
    }
    meter->phase += frameTime() * (rising ? 3.0f : -0.6f);
    return meter->phase >= 1.0f;
}

} // namespace voltikon::game
