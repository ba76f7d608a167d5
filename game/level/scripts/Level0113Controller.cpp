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

VOLTIKON_LEVEL_SCRIPT(Level0113Controller, LEVEL0113_GADGETS)

void Level0113Controller::describe(ClassBuilder<Level0113Controller>& c) {
    using L = Level0113Controller;
    c.field("levelPhase", &L::levelPhase, voltikon::Traced)
        .field("timer", &L::timer, voltikon::Traced)
        .field("seconds", &L::seconds, voltikon::Traced)
        .field("levelDone", &L::levelDone, voltikon::Traced);
}

bool Level0113Controller::applyRule() {
    tickDisplay(timer, seconds, frameTime());
    showSequence(sled, kSequences[static_cast<std::size_t>(levelDone)], seconds);
    if (const int pressed = singlePress(button)) answer(pressed);
    return led[0]->phase && led[1]->phase && led[2]->phase && led[3]->phase;
}

void Level0113Controller::answer(int pressed) {
    const std::vector<int>& sequence = kSequences[static_cast<std::size_t>(levelDone)];
    const int n = static_cast<int>(sequence.size());
    const int expected = sequence[static_cast<std::size_t>(levelPhase)];
    if (levelPhase == 0) {
        // Every sequence starts with button 1; anything else is not yet an attempt.
        if (pressed == 1) levelPhase = 1;
    } else if (pressed == expected && levelPhase + 1 == n) {
        led[static_cast<std::size_t>(levelDone)]->phase = true;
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
