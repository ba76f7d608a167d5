#include "game/level/scripts/Level0106Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0106Controller) {
    Level0106Controller::describe(c);
}

void Level0106Controller::describe(ClassBuilder<Level0106Controller>& c) {
    using L = Level0106Controller;
    describeFrame(c);
    gadget::referenceField(c, "led", &L::led);
    gadget::referenceField(c, "sled", &L::sled);
    gadget::referenceField(c, "meter", &L::meter);
    gadget::referenceField(c, "button1", &L::button1);
    gadget::referenceField(c, "button2", &L::button2);
    gadget::referenceField(c, "switch1", &L::switch1);
    gadget::referenceField(c, "switch2", &L::switch2);
}

void Level0106Controller::findGadgets() {
    led = findGadget<Lamp>("Led01_1");
    sled = findGadget<Lamp>("Led03_1");
    meter = findGadget<Meter01Controller>("Meter01_1");
    button1 = findGadget<PushButton>("Button01_1");
    button2 = findGadget<PushButton>("Button01_2");
    switch1 = findGadget<ToggleSwitch>("Switch02_1");
    switch2 = findGadget<ToggleSwitch>("Switch02_2");
}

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
