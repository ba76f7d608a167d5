#include "game/level/scripts/Level0111Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0111Controller) {
    Level0111Controller::describe(c);
}

void Level0111Controller::describe(ClassBuilder<Level0111Controller>& c) {
    using L = Level0111Controller;
    describeFrame(c);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "sled1", &L::sled1);
    gadget::referenceField(c, "sled3", &L::sled3);
    gadget::referenceField(c, "sled5", &L::sled5);
    gadget::referenceField(c, "sled2", &L::sled2);
    gadget::referenceField(c, "sled4", &L::sled4);
    gadget::referenceField(c, "sled6", &L::sled6);
    gadget::referenceField(c, "button1", &L::button1);
    gadget::referenceField(c, "button2", &L::button2);
    gadget::referenceField(c, "button3", &L::button3);
    gadget::referenceField(c, "switch1", &L::switch1);
    gadget::referenceField(c, "switch2", &L::switch2);
    gadget::referenceField(c, "switch3", &L::switch3);
    c.field("timer1", &L::timer1, voltikon::Traced)
        .field("timer2", &L::timer2, voltikon::Traced)
        .field("timer3", &L::timer3, voltikon::Traced);
    auto constant = [](float v) { return [v](const L&) { return Value(v); }; };
    auto readOnly = [](L&, const Value&) { throw std::invalid_argument("a constant"); };
    c.property("timerDelta", FieldKind::Float, constant(timerDelta), readOnly)
        .property("timerDelta2", FieldKind::Float, constant(timerDelta2), readOnly);
}

void Level0111Controller::findGadgets() {
    led1 = findGadget<Lamp>("Led01_1");
    led2 = findGadget<Lamp>("Led01_2");
    led3 = findGadget<Lamp>("Led01_3");
    sled1 = findGadget<Lamp>("Led03_1");
    sled3 = findGadget<Lamp>("Led03_2");
    sled5 = findGadget<Lamp>("Led03_3");
    sled2 = findGadget<Lamp>("Led04_1");
    sled4 = findGadget<Lamp>("Led04_2");
    sled6 = findGadget<Lamp>("Led04_3");
    button1 = findGadget<PushButton>("Button01_1");
    button2 = findGadget<PushButton>("Button01_2");
    button3 = findGadget<PushButton>("Button01_3");
    switch1 = findGadget<ToggleSwitch>("Switch02_1");
    switch2 = findGadget<ToggleSwitch>("Switch02_2");
    switch3 = findGadget<ToggleSwitch>("Switch02_3");
}

void Level0111Controller::setUpGadgets() {
    // Every window starts shown closed.
    sled2->phase = true;
    sled4->phase = true;
    sled6->phase = true;
}

Level0111Controller::Pair Level0111Controller::pair(int i) {
    switch (i) {
    case 0:
        return {button1, timer1, sled1, sled2, switch1, led1};
    case 1:
        return {button2, timer2, sled3, sled4, switch2, led2};
    default:
        return {button3, timer3, sled5, sled6, switch3, led3};
    }
}

bool Level0111Controller::applyRule() {
    const Pair pairs[3] = {pair(0), pair(1), pair(2)};
    for (const Pair& p : pairs) {
        if (!p.button->phase) continue;
        // A press during the countdown or while open starts the countdown again from now.
        p.timer = now();
        p.button->phase = false;
    }
    for (const Pair& p : pairs) {
        if (p.timer != -1.0f && now() > p.timer + timerDelta) {
            p.open->phase = true;
            p.closed->phase = false;
        }
    }
    for (const Pair& p : pairs) {
        if (p.timer != -1.0f && now() > p.timer + timerDelta2) {
            p.open->phase = false;
            p.closed->phase = true;
            p.timer = -1.0f;
        }
    }
    for (const Pair& p : pairs) {
        if (!p.sw->phase) continue;
        if (p.open->phase)
            p.done->phase = true;
        else
            p.sw->phase = false; // outside the window the switch flips back
    }
    return led1->phase && led2->phase && led3->phase;
}

} // namespace voltikon::game
