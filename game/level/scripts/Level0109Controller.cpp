#include "game/level/scripts/Level0109Controller.h"

namespace voltikon::game {

namespace {
// Not two thirds: with the knob at 2 the lever must pass about 0.8503 for the meter to pass 0.9.
constexpr float kMeterStep = 0.6666f;
constexpr float kKnobUpLever = 0.8f; // the lever travel a step up of the knob needs
constexpr float kKnobUpCost = 0.65f; // and what it costs
} // namespace

VOLTIKON_CLASS(Level0109Controller) {
    Level0109Controller::describe(c);
}

void Level0109Controller::describe(ClassBuilder<Level0109Controller>& c) {
    using L = Level0109Controller;
    describeFrame(c);
    gadget::referenceField(c, "led", &L::led);
    gadget::referenceField(c, "sled8", &L::sled8);
    gadget::referenceField(c, "sled9", &L::sled9);
    gadget::referenceField(c, "sled10", &L::sled10);
    gadget::referenceField(c, "led03onoff", &L::led03onoff);
    gadget::referenceField(c, "sled1", &L::sled1);
    gadget::referenceField(c, "sled2", &L::sled2);
    gadget::referenceField(c, "sled3", &L::sled3);
    gadget::referenceField(c, "sled4", &L::sled4);
    gadget::referenceField(c, "sled5", &L::sled5);
    gadget::referenceField(c, "sled6", &L::sled6);
    gadget::referenceField(c, "sled7", &L::sled7);
    gadget::referenceField(c, "lever", &L::lever);
    gadget::referenceField(c, "knob", &L::knob);
    gadget::referenceField(c, "switch1", &L::switch1);
    gadget::referenceField(c, "switch2", &L::switch2);
    gadget::referenceField(c, "switch3", &L::switch3);
    gadget::referenceField(c, "meter", &L::meter);
    c.field("knobPhase", &L::knobPhase, voltikon::Traced)
        .field("onoffphase", &L::onoffphase, voltikon::Traced);
}

void Level0109Controller::findGadgets() {
    led = findGadget<Lamp>("Led01_1");
    sled8 = findGadget<Lamp>("Led03_1");
    sled9 = findGadget<Lamp>("Led03_2");
    sled10 = findGadget<Lamp>("Led03_3");
    led03onoff = findGadget<Lamp>("Led03onoff");
    sled1 = findGadget<Lamp>("Led04_1");
    sled2 = findGadget<Lamp>("Led04_2");
    sled3 = findGadget<Lamp>("Led04_3");
    sled4 = findGadget<Lamp>("Led04_4");
    sled5 = findGadget<Lamp>("Led04_5");
    sled6 = findGadget<Lamp>("Led04_6");
    sled7 = findGadget<Lamp>("Led04_7");
    lever = findGadget<Lever01Controller>("Lever01_1/Lever01/Handle");
    knob = findGadget<Knob01Controller>("Knob01_1");
    switch1 = findGadget<ToggleSwitch>("Switch01_1");
    switch2 = findGadget<ToggleSwitch>("Switch01_2");
    switch3 = findGadget<ToggleSwitch>("Switch01_3");
    meter = findGadget<Meter01Controller>("Meter01_1");
    bar = {sled1, sled2, sled3, sled4, sled5, sled6, sled7, sled8, sled9, sled10};
}

void Level0109Controller::setUpGadgets() {
    lever->freezed = true;
}

void Level0109Controller::resetPower() {
    onoffphase = 0;
    switch1->phase = false;
    switch2->phase = false;
    switch3->phase = false;
    led03onoff->phase = false;
}

void Level0109Controller::powerSequence() {
    // Each step names what must hold so far and the switch that comes next; anything else starts over.
    bool holds = false;
    ToggleSwitch* watched = nullptr;
    switch (onoffphase) {
    case 0:
        holds = !switch1->phase && !switch2->phase;
        watched = switch3;
        break;
    case 1:
        holds = !switch2->phase && switch3->phase;
        watched = switch1;
        break;
    case 2:
        holds = switch3->phase && switch1->phase;
        watched = switch2;
        break;
    default:
        holds = switch1->phase && switch2->phase && switch3->phase;
        break;
    }
    if (!holds) {
        resetPower();
        return;
    }
    if (watched && watched->phase) {
        ++onoffphase;
        if (onoffphase == 3) led03onoff->phase = true;
    }
}

void Level0109Controller::barOff() {
    for (Lamp* lamp : bar)
        lamp->phase = false;
}

bool Level0109Controller::applyRule() {
    powerSequence();
    if (onoffphase != 3) {
        // Unpowered: everything back at its start, the lever only wiggles.
        barOff();
        meter->phase = -1.0f;
        lever->phase = 0.0f;
        knobPhase = 0;
        knob->phase = 0;
        lever->freezed = true;
        return false;
    }
    lever->freezed = false;

    // The bar shows the lever as it stood at the start of the frame.
    barOff();
    for (int k = 1; k <= 9; ++k)
        if (lever->phase >= static_cast<float>(k) / 10.0f) bar[static_cast<std::size_t>(k - 1)]->phase = true;
    if (lever->phase == 1.0f) sled10->phase = true;

    if (knob->phase > knobPhase) {
        if (lever->phase >= kKnobUpLever) {
            knobPhase = knob->phase;
            lever->phase -= kKnobUpCost;
        } else {
            // Turned up too early: knob and lever snap back to the start.
            knobPhase = 0;
            knob->phase = 0;
            lever->phase = 0.0f;
        }
    } else if (knob->phase < knobPhase) {
        --knobPhase; // follows the knob down one position a frame, at no cost
    }

    meter->phase = -1.0f + static_cast<float>(knob->phase) * kMeterStep + lever->phase * kMeterStep;
    return meter->phase > 0.9f;
}

} // namespace voltikon::game
