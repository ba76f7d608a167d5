#include "game/level/scripts/Level0104Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0104Controller) {
    Level0104Controller::describe(c);
}

void Level0104Controller::describe(ClassBuilder<Level0104Controller>& c) {
    using L = Level0104Controller;
    describeFrame(c);
    gadget::referenceField(c, "knob", &L::knob);
    gadget::referenceField(c, "lever", &L::lever);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "led4", &L::led4);
    gadget::referenceField(c, "led5", &L::led5);
    gadget::referenceField(c, "led6", &L::led6);
    gadget::referenceField(c, "led7", &L::led7);
    gadget::referenceField(c, "led8", &L::led8);
    gadget::referenceField(c, "led9", &L::led9);
    c.field("endwait", &L::endwait, voltikon::Traced);
}

void Level0104Controller::findGadgets() {
    knob = findGadget<Knob01Controller>("Knob01_1");
    lever = findGadget<Lever01Controller>("Lever01_1/Lever01/Handle");
    led1 = findGadget<Lamp>("Led02_1");
    led2 = findGadget<Lamp>("Led01_1");
    led3 = findGadget<Lamp>("Led02_2");
    led4 = findGadget<Lamp>("Led02_3");
    led5 = findGadget<Lamp>("Led01_2");
    led6 = findGadget<Lamp>("Led02_4");
    led7 = findGadget<Lamp>("Led02_5");
    led8 = findGadget<Lamp>("Led01_3");
    led9 = findGadget<Lamp>("Led02_6");
}

void Level0104Controller::setUpGadgets() {
    // A lever at 0 is below every window.
    led1->phase = true;
    led4->phase = true;
    led7->phase = true;
}

bool Level0104Controller::applyRule() {
    struct Row {
        Lamp* low;
        Lamp* window;
        Lamp* high;
        float from;
        float to;
    };
    const Row row = knob->phase == 0   ? Row{led1, led2, led3, 0.1f, 0.2f}
                    : knob->phase == 1 ? Row{led4, led5, led6, 0.7f, 0.8f}
                                       : Row{led7, led8, led9, 0.5f, 0.6f};
    // Only the selected row follows the lever; a window found in another row stays lit.
    const float p = lever->phase;
    row.low->phase = p < row.from;
    row.window->phase = p >= row.from && p <= row.to;
    row.high->phase = p > row.to;

    if (led2->phase && led5->phase && led8->phase) {
        endwait -= frameTime();
        if (endwait < 0.0f) return true;
    }
    return false;
}

} // namespace voltikon::game
