#include "game/level/scripts/Level0112Controller.h"

namespace voltikon::game {

namespace {

// The sequence of each knob position; a number is a lamp and the button that answers it.
const std::array<std::vector<int>, 3> kSequences = {{
    {2, 3, 1},
    {3, 2, 1, 2, 3, 1},
    {1, 3, 1, 2, 3, 1, 2, 3, 2},
}};

} // namespace

VOLTIKON_CLASS(Level0112Controller) {
    Level0112Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0112Controller, LEVEL0112_GADGETS)

void Level0112Controller::describe(ClassBuilder<Level0112Controller>& c) {
    using L = Level0112Controller;
    describeFrame(c);
    describeGadgets(c);
    c.field("levelPhase", &L::levelPhase, voltikon::Traced)
        .field("timer", &L::timer, voltikon::Traced)
        .field("seconds", &L::seconds, voltikon::Traced)
        .field("level1done", &L::level1done, voltikon::Traced)
        .field("level2done", &L::level2done, voltikon::Traced)
        .field("level3done", &L::level3done, voltikon::Traced)
        .field("knobPrevPhase", &L::knobPrevPhase, voltikon::Traced);
}

void Level0112Controller::wireGadgets() {
    lamps = {sled1, sled2, sled3};
    buttons = {button1, button2, button3};
}

bool* Level0112Controller::doneFlag(int position) {
    switch (position) {
    case 0:
        return &level1done;
    case 1:
        return &level2done;
    case 2:
        return &level3done;
    default:
        return nullptr;
    }
}

Lamp& Level0112Controller::doneLamp(int position) const {
    return position == 0 ? *led1 : position == 1 ? *led2 : *led3;
}

void Level0112Controller::lampsOff() {
    for (const auto& lamp : lamps)
        lamp->phase = false;
}

bool Level0112Controller::applyRule() {
    if (knob->phase != knobPrevPhase) {
        // A new position starts its attempt and its display afresh.
        seconds = 0;
        levelPhase = 0;
        knobPrevPhase = knob->phase;
        lampsOff();
    }
    timer += frameTime();
    if (timer > 0.5f) {
        timer = 0.0f;
        ++seconds;
    }
    const bool* done = doneFlag(knob->phase);
    if (done && !*done) display(kSequences[static_cast<std::size_t>(knob->phase)]);

    int pressedCount = 0, pressed = 0;
    for (int k = 0; k < 3; ++k) {
        if (buttons[static_cast<std::size_t>(k)]->phase) {
            ++pressedCount;
            pressed = k + 1;
        }
    }
    // Two or three at once are not read at all; they stay pressed until their clips end.
    if (pressedCount == 1) answer(pressed);
    return led1->phase && led2->phase && led3->phase;
}

// Lamps by tick: the first at tick 4, one a tick, dark after the last, and back to tick 0 one tick later.
void Level0112Controller::display(const std::vector<int>& sequence) {
    const int n = static_cast<int>(sequence.size());
    auto lamp = [&](int element) { return lamps[static_cast<std::size_t>(sequence[element - 1] - 1)]; };
    if (seconds == 4) {
        lamp(1)->phase = true;
    } else if (seconds > 4 && seconds < 4 + n) {
        const int j = seconds - 4;
        lamp(j)->phase = false;
        lamp(j + 1)->phase = true;
    } else if (seconds == 4 + n) {
        lamp(n)->phase = false;
    } else if (seconds == 5 + n) {
        seconds = 0;
    }
}

void Level0112Controller::answer(int pressed) {
    const int position = knob->phase;
    bool* done = doneFlag(position);
    if (done && !*done) {
        const std::vector<int>& sequence = kSequences[static_cast<std::size_t>(position)];
        const int n = static_cast<int>(sequence.size());
        if (pressed == sequence[static_cast<std::size_t>(levelPhase)]) {
            if (levelPhase + 1 == n) {
                doneLamp(position).phase = true;
                *done = true;
            } else {
                ++levelPhase;
            }
        } else {
            // A wrong press that matches the first element begins the next attempt.
            levelPhase = sequence.front() == pressed ? 1 : 0;
        }
    }
    lampsOff();
    for (const auto& b : buttons)
        b->phase = false;
    seconds = 0;
}

} // namespace voltikon::game
