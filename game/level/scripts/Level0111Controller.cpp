/*
 * Runs three independent press-and-switch timers. On each call applyRule takes new presses, then
 * opens windows, then closes them, and judges the switches last, so a switch is tested against the
 * window state of that same call. The open lamp's phase is itself the record of an open window.
 */
#include "game/level/scripts/Level0111Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0111Controller, LEVEL0111_GADGETS)

void Level0111Controller::describe(ClassBuilder<Level0111Controller>& c) {
    using L = Level0111Controller;
    c.field("timer1", &L::timer1, voltikon::Traced)
        .field("timer2", &L::timer2, voltikon::Traced)
        .field("timer3", &L::timer3, voltikon::Traced);
    auto constant = [](float v) { return [v](const L&) { return Value(v); }; };
    auto readOnly = [](L&, const Value&) { throw std::invalid_argument("a constant"); };
    c.property("timerDelta", FieldKind::Float, constant(timerDelta), readOnly)
        .property("timerDelta2", FieldKind::Float, constant(timerDelta2), readOnly);
}

void Level0111Controller::setUpGadgets() {
    // Every window starts shown closed.
    sled2->phase = true;
    sled4->phase = true;
    sled6->phase = true;
}

// The timer member is a reference, so writing p.timer through a const Pair changes the level's own
// field.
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
        // Without the test for -1 an idle pair would open by itself once now() passed 1, since -1
        // + 2 = 1.
        if (p.timer != -1.0f && now() > p.timer + timerDelta) {
            p.open->phase = true;
            p.closed->phase = false;
        }
    }
    // Closing comes after opening: a press at 10.0 opens after 12.0 and closes after 12.9, and a
    // frame that jumps past both leaves the window closed.
    for (const Pair& p : pairs) {
        if (p.timer != -1.0f && now() > p.timer + timerDelta2) {
            p.open->phase = false;
            p.closed->phase = true;
            p.timer = -1.0f;
        }
    }
    for (const Pair& p : pairs) {
        if (!p.sw->phase) continue;
        // The done lamp is not cleared here, so the pair still counts after its window closes and
        // the switch flips back.
        if (p.open->phase)
            p.done->phase = true;
        else
            p.sw->phase = false; // outside the window the switch flips back
    }
    return led1->phase && led2->phase && led3->phase;
}

} // namespace voltikon::game
