#include "game/level/scripts/Level0109Controller.h"

namespace voltikon::game {

namespace {
// Not two thirds: with the knob at 2 the lever must pass about 0.8503 for the meter to pass 0.9.
constexpr float kMeterStep = 0.6666f;
constexpr float kKnobUpLever = 0.8f; // the lever travel a step up of the knob needs
constexpr float kKnobUpCost = 0.65f; // and what it costs
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0109Controller, LEVEL0109_GADGETS)

void Level0109Controller::describe(ClassBuilder<Level0109Controller>& c) {
    using L = Level0109Controller;
    c.field("knobPhase", &L::knobPhase, voltikon::Traced)
        .field("onoffphase", &L::onoffphase, voltikon::Traced);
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
    Handle<ToggleSwitch> watched;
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
    for (const auto& lamp : bar)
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
    if (lever->phase == 1.0f) bar[9]->phase = true;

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
