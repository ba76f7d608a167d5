#include "game/level/scripts/Level0101Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0101Controller) {
    Level0101Controller::describe(c);
}

void Level0101Controller::describe(ClassBuilder<Level0101Controller>& c) {
    using L = Level0101Controller;
    describeFrame(c);
    gadget::referenceField(c, "button", &L::button);
    gadget::referenceField(c, "led", &L::led);
}

void Level0101Controller::findGadgets() {
    button = findGadget<PushButton>("Button01_1");
    led = findGadget<Lamp>("Led01_1");
}

bool Level0101Controller::applyRule() {
    return button->phase;
}

} // namespace voltikon::game
