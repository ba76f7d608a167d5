#include "game/level/scripts/Level0105Controller.h"

#include <cstdlib>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0105Controller, LEVEL0105_GADGETS)

void Level0105Controller::describe(ClassBuilder<Level0105Controller>& c) {
    using L = Level0105Controller;
    c.field("multiplier", &L::multiplier, voltikon::Traced);
}

void Level0105Controller::setUpGadgets() {
    meter->phase = 1.0f;
}

void Level0105Controller::beforeFrame() {
    if (!sw->phase) {
        meter->speed = 0.0f; // the needle stands where its current move began
        return;
    }
    multiplier = static_cast<float>(std::abs(knob1->phase - 2)) + 0.1f +
                 static_cast<float>(std::abs(knob2->phase)) + static_cast<float>(std::abs(knob3->phase - 2));
    // Once the needle has arrived it swings to the other side at the new amplitude; never to 0.
    if (meter->phase == meter->realPhase) {
        const float side = meter->phase >= 0.0f ? 1.0f : -1.0f;
        meter->phase = side * multiplier * -0.125f;
    }
    meter->speed = multiplier * multiplier / 1.6f + 0.8f;
}

bool Level0105Controller::applyRule() {
    return sw->phase && knob1->phase == 2 && knob2->phase == 0 && knob3->phase == 2;
}

} // namespace voltikon::game
