#include "game/level/scripts/Level0102Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0102Controller) {
    Level0102Controller::describe(c);
}

void Level0102Controller::describe(ClassBuilder<Level0102Controller>& c) {
    using L = Level0102Controller;
    describeFrame(c);
    gadget::referenceField(c, "button1", &L::button1);
    gadget::referenceField(c, "button2", &L::button2);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "switch1", &L::switch1);
    gadget::referenceField(c, "switch2", &L::switch2);
}

void Level0102Controller::findGadgets() {
    button1 = findGadget<PushButton>("Button01_1");
    button2 = findGadget<PushButton>("Button01_2");
    led1 = findGadget<Lamp>("Led01_1");
    led2 = findGadget<Lamp>("Led01_2");
    switch1 = findGadget<ToggleSwitch>("Switch02_1");
    switch2 = findGadget<ToggleSwitch>("Switch02_2");
}

bool Level0102Controller::applyRule() {
    // The lamps are the indicators; each follows its own pair every frame.
    led1->phase = switch1->phase && button1->phase;
    led2->phase = switch2->phase && button2->phase;
    return led1->phase && led2->phase;
}

} // namespace voltikon::game
