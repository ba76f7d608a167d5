/*
 * Plays the lamp sequence chosen by the knob and checks button presses against it one at a time.
 * applyRule handles a knob turn first, then advances and draws the display, then hands a press to
 * answer, which moves levelPhase on or back. The done flags keep a finished position from being
 * played or judged again.
 */
#include "game/level/scripts/Level0112Controller.h"

#include <vector>

namespace voltikon::game {

namespace {

// The sequence of each knob position; a number is a lamp and the button that answers it.
const std::array<std::vector<int>, 3> kSequences = {{
    {2, 3, 1},
    {3, 2, 1, 2, 3, 1},
    {1, 3, 1, 2, 3, 1, 2, 3, 2},
}};

} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0112Controller, LEVEL0112_GADGETS)

void Level0112Controller::describe(ClassBuilder<Level0112Controller>& c) {
    using L = Level0112Controller;
    c.field("levelPhase", &L::levelPhase, voltikon::Traced)
        .field("timer", &L::timer, voltikon::Traced)
        .field("seconds", &L::seconds, voltikon::Traced)
        .field("level1done", &L::level1done, voltikon::Traced)
        .field("level2done", &L::level2done, voltikon::Traced)
        .field("level3done", &L::level3done, voltikon::Traced)
        .field("knobPrevPhase", &L::knobPrevPhase, voltikon::Traced);
}

// The null result also guards kSequences: callers index it only after this has returned a flag.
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

void Level0112Controller::lampsOff() {
    for (const auto& lamp : sled)
        lamp->phase = false;
}

bool Level0112Controller::applyRule() {
    if (knob->phase != knobPrevPhase) {
        // A new position starts its attempt and its display afresh.
        seconds = 0;
        // This also keeps the index in range: eight correct presses of the nine-step sequence
        // leave 8 here, past the end of the three-step one.
        levelPhase = 0;
        knobPrevPhase = knob->phase;
        lampsOff();
    }
    tickDisplay(timer, seconds, frameTime());
    const bool* done = doneFlag(knob->phase);
    if (done && !*done) showSequence(sled, kSequences[static_cast<std::size_t>(knob->phase)], seconds);
    if (const int pressed = singlePress(button)) answer(pressed);
    return led[0]->phase && led[1]->phase && led[2]->phase;
}

void Level0112Controller::answer(int pressed) {
    const int position = knob->phase;
    bool* done = doneFlag(position);
    if (done && !*done) {
        const std::vector<int>& sequence = kSequences[static_cast<std::size_t>(position)];
        const int n = static_cast<int>(sequence.size());
        if (pressed == sequence[static_cast<std::size_t>(levelPhase)]) {
            // For {2, 3, 1}, presses 2 and 3 bring levelPhase to 2, then 1 makes 2 + 1 == 3 and
            // lights the lamp. levelPhase stays at 2, unread behind the done flag until a knob
            // turn zeroes it.
            if (levelPhase + 1 == n) {
                led[static_cast<std::size_t>(position)]->phase = true;
                *done = true;
            } else {
                ++levelPhase;
            }
        } else {
            // A wrong press that matches the first element begins the next attempt.
            levelPhase = sequence.front() == pressed ? 1 : 0;
        }
    }
    // Done for every press, even at a finished position: the lamps drawn earlier in this call go
    // dark, the presses are used up and the tick count restarts.
    lampsOff();
    for (const auto& b : button)
        b->phase = false;
    seconds = 0;
}

} // namespace voltikon::game
