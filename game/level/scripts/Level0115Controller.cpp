#include "game/level/scripts/Level0115Controller.h"

#include <array>

namespace voltikon::game {

namespace {
// Knob positions that light lamp 1, 2 and 3.
constexpr std::array<std::array<int, 3>, 3> kCombinations = {{{0, 1, 2}, {1, 2, 2}, {2, 1, 1}}};
} // namespace

VOLTIKON_CLASS(Level0115Controller) {
    Level0115Controller::describe(c);
}

void Level0115Controller::describe(ClassBuilder<Level0115Controller>& c) {
    using L = Level0115Controller;
    describeFrame(c);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "knob1", &L::knob1);
    gadget::referenceField(c, "knob2", &L::knob2);
    gadget::referenceField(c, "knob3", &L::knob3);
    gadget::referenceField(c, "switch1", &L::switch1);
    gadget::referenceField(c, "switch2", &L::switch2);
    gadget::referenceField(c, "switch3", &L::switch3);
}

void Level0115Controller::findGadgets() {
    led1 = findGadget<Lamp>("Led01_1");
    led2 = findGadget<Lamp>("Led01_2");
    led3 = findGadget<Lamp>("Led01_3");
    knob1 = findGadget<Knob01Controller>("Knob01_1");
    knob2 = findGadget<Knob01Controller>("Knob01_2");
    knob3 = findGadget<Knob01Controller>("Knob01_3");
    switch1 = findGadget<ToggleSwitch>("Switch01_1");
    switch2 = findGadget<ToggleSwitch>("Switch01_2");
    switch3 = findGadget<ToggleSwitch>("Switch01_3");
}

bool Level0115Controller::applyRule() {
    const std::array<Lamp*, 3> lamps = {led1, led2, led3};
    const std::array<ToggleSwitch*, 3> switches = {switch1, switch2, switch3};
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const auto& want = kCombinations[i];
        const bool shown = knob1->phase == want[0] && knob2->phase == want[1] && knob3->phase == want[2];
        // An off switch lets the lamp follow its combination; an on switch holds it as it is.
        if (switches[i]->phase) continue;
        lamps[i]->phase = shown;
    }
    return led1->phase && led2->phase && led3->phase && switch1->phase && switch2->phase && switch3->phase;
}

} // namespace voltikon::game
