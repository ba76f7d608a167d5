#include "game/level/scripts/Gallery03Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Gallery03Controller) {
    Gallery03Controller::describe(c);
}

void Gallery03Controller::describe(ClassBuilder<Gallery03Controller>& c) {
    using G = Gallery03Controller;
    describeFrame(c);
    gadget::referenceField(c, "button1", &G::button1);
    gadget::referenceField(c, "button2", &G::button2);
    gadget::referenceField(c, "button3", &G::button3);
    gadget::referenceField(c, "button4", &G::button4);
    gadget::referenceField(c, "button5", &G::button5);
    gadget::referenceField(c, "switch1", &G::switch1);
    gadget::referenceField(c, "switch2", &G::switch2);
    gadget::referenceField(c, "switch3", &G::switch3);
    gadget::referenceField(c, "led1", &G::led1);
    gadget::referenceField(c, "led2", &G::led2);
    gadget::referenceField(c, "fader1", &G::fader1);
    gadget::referenceField(c, "fader2", &G::fader2);
    gadget::referenceField(c, "vuMeter", &G::vuMeter);
    gadget::referenceField(c, "headphones", &G::headphones);
    c.field("drive", &G::drive);
}

void Gallery03Controller::findGadgets() {
    button1 = findGadget<Button0301Controller>("Button0301_1");
    button2 = findGadget<Button0302Controller>("Button0302_1");
    button3 = findGadget<Button0303Controller>("Button0303_1");
    button4 = findGadget<Button0304Controller>("Button0304_1");
    button5 = findGadget<Button0305Controller>("Button0305_1");
    switch1 = findGadget<Switch0301Controller>("Switch0301_1");
    switch2 = findGadget<Switch0302Controller>("Switch0302_1");
    switch3 = findGadget<Switch0303Controller>("Switch0303_1");
    led1 = findGadget<Lamp>("Led0302_1");
    led2 = findGadget<Lamp>("Led03022_1");
    knobs = {findGadget<Knob0301Controller>("Knob0301_1"), findGadget<Knob0302Controller>("Knob0302_1"),
             findGadget<Knob0303Controller>("Knob0303_1"), findGadget<Knob0304Controller>("Knob0304_1")};
    fader1 = findGadget<EQ0301Controller>("EQ0301_1/Track/Fader");
    fader2 = findGadget<EQ0302Controller>("EQ0302_1/Track/Fader");
    vuMeter = findGadget<VUMeter0301Controller>("VUMeter0301_1");
    headphones = findGadget<Headphones0301Controller>("Headphones0301_1");
}

bool Gallery03Controller::applyRule() {
    headphones->phase = button1->phase;

    // Each press is one event: read, then cleared. That re-arms Button0302 at once; Button0304 stays
    // unpressable until its clip has ended.
    if (button2->phase) {
        button2->phase = false;
        for (Knob03Controller* k : knobs)
            k->phase += kKnobStep;
    }
    if (button4->phase) {
        button4->phase = false;
        for (Knob03Controller* k : knobs)
            k->phase = 0.0f;
    }

    // Written every frame, not at start-up: the button sets `active` itself when it starts.
    button3->active = !switch1->phase;
    led1->phase = button3->phase;
    led2->phase = button5->phase || switch2->phase;

    fader1->canttouchthis = switch3->phase;
    fader2->canttouchthis = switch3->phase;
    // Handed over only when the faders move, so the meter's own clamping shows in its `phase`.
    const float d = fader1->realPhase + fader2->realPhase - 0.5f;
    if (!driveShown || d != drive) {
        drive = d;
        driveShown = true;
        vuMeter->phase = d;
    }
    return false; // a gallery is never solved
}

} // namespace voltikon::game
