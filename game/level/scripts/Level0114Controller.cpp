#include "game/level/scripts/Level0114Controller.h"

namespace voltikon::game {

namespace {
constexpr int kLoadToggles = 12; // six blinks from dark
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0114Controller, LEVEL0114_GADGETS)

void Level0114Controller::describe(ClassBuilder<Level0114Controller>& c) {
    using L = Level0114Controller;
    c.field("loading", &L::loading, voltikon::Traced)
        .field("prevKnobPhase", &L::prevKnobPhase, voltikon::Traced)
        .field("flashStart", &L::flashStart)
        .field("flashTime", &L::flashTime);
}

Lamp& Level0114Controller::positionLamp() const {
    switch (knob->phase) {
    case 0:
        return *led1;
    case 1:
        return *led2;
    default:
        return *led3;
    }
}

bool Level0114Controller::applyRule() {
    if (knob->phase != prevKnobPhase) {
        loading = kLoadToggles;
        prevKnobPhase = knob->phase;
    }
    Lamp& lamp = positionLamp();
    if (switch1->phase) {
        if (loading == 0) {
            lamp.phase = true;
        } else {
            // Switched on too early: the loading starts over once the switch is off again.
            loading = kLoadToggles;
            sled->phase = false;
        }
    } else if (!lamp.phase) {
        // Steady only from the frame after the last toggle, which may leave the lamp dark for that frame.
        if (loading > 0) {
            if (now() > flashStart + flashTime) {
                sled->phase = !sled->phase;
                --loading;
                flashStart = now();
            }
        } else {
            sled->phase = true;
        }
    }
    return led1->phase && led2->phase && led3->phase;
}

} // namespace voltikon::game
