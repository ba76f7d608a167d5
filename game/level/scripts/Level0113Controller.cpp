#include "game/level/scripts/Level0113Controller.h"

#include <vector>

namespace voltikon::game {

namespace {

// The sequence of each stage, chosen by the stages done; a number is a lamp and the button that answers it.
// Every sequence starts at lamp 1, the grid's top left.
const std::array<std::vector<int>, 4> kSequences = {{
    {1, 5, 9, 3, 5, 7},
    {1, 4, 7, 8, 9, 6, 3, 2, 5},
    {1, 5, 9, 6, 3, 5, 7, 4, 1},
    {1, 3, 5, 7, 9, 2, 4, 8, 6, 1, 4, 5, 6, 9},
}};

} // namespace

VOLTIKON_CLASS(Level0113Controller) {
    Level0113Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0113Controller, LEVEL0113_GADGETS)

void Level0113Controller::describe(ClassBuilder<Level0113Controller>& c) {
    using L = Level0113Controller;
    describeFrame(c);
    describeGadgets(c);
    c.field("levelPhase", &L::levelPhase, voltikon::Traced)
        .field("timer", &L::timer, voltikon::Traced)
        .field("seconds", &L::seconds, voltikon::Traced)
        .field("levelDone", &L::levelDone, voltikon::Traced);
}

void Level0113Controller::wireGadgets() {
    stageLamps = {led1, led2, led3, led4};
}

bool Level0113Controller::applyRule() {
    timer += frameTime();
    if (timer > 0.5f) {
        timer = 0.0f;
        ++seconds;
    }
    display();
    int pressedCount = 0, pressed = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        if (button[i]->phase) {
            ++pressedCount;
            pressed = static_cast<int>(i) + 1;
        }
    }
    // Two or more at once are not read at all; they stay pressed until their clips end.
    if (pressedCount == 1) answer(pressed);
    return led1->phase && led2->phase && led3->phase && led4->phase;
}

// Lamps by tick: the first at tick 4, one a tick, dark after the last, and back to tick 0 one tick later.
void Level0113Controller::display() {
    const std::vector<int>& sequence = kSequences[static_cast<std::size_t>(levelDone)];
    const int n = static_cast<int>(sequence.size());
    auto lamp = [&](int element) { return sled[static_cast<std::size_t>(sequence[element - 1] - 1)]; };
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

void Level0113Controller::answer(int pressed) {
    const std::vector<int>& sequence = kSequences[static_cast<std::size_t>(levelDone)];
    const int n = static_cast<int>(sequence.size());
    const int expected = sequence[static_cast<std::size_t>(levelPhase)];
    if (levelPhase == 0) {
        // Every sequence starts with button 1; anything else is not yet an attempt.
        if (pressed == 1) levelPhase = 1;
    } else if (pressed == expected && levelPhase + 1 == n) {
        stageLamps[static_cast<std::size_t>(levelDone)]->phase = true;
        if (levelDone < 3) {
            // The next stage begins from nothing: this press does not also start it.
            ++levelDone;
            levelPhase = 0;
        }
    } else if (pressed == expected) {
        ++levelPhase;
    } else {
        levelPhase = pressed == 1 ? 1 : 0;
    }
    for (const auto& lamp : sled)
        lamp->phase = false;
    for (const auto& b : button)
        b->phase = false;
    seconds = 0;
}

} // namespace voltikon::game
