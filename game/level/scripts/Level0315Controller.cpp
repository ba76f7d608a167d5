#include "game/level/scripts/Level0315Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0315Controller, LEVEL0315_GADGETS)

void Level0315Controller::describe(ClassBuilder<Level0315Controller>& c) {
    using L = Level0315Controller;
    c.field("done", &L::done)
        .field("length", &L::length)
        .field("recording", &L::recording)
        .field("window", &L::window)
        .field("mistakes", &L::mistakes);
}

void Level0315Controller::setUpGadgets() {
    startTime = now();
}

void Level0315Controller::mistake() {
    ++mistakes;
    done = 0;
    recording = false;
    length = 0;
    for (const auto& t : tally)
        t->phase = false;
}

bool Level0315Controller::applyRule() {
    const float t = now() - startTime - kFirstBeat;
    const int k = t < 0.0f ? -1 : int(std::floor(t / kPeriod));
    const bool lit = k >= 0 && t - float(k) * kPeriod < kLit;
    beat->phase = lit;

    // A window is the beat lamp lit, and the frame after it goes out (a touch seen a frame late still
    // counts).
    const bool open = lit || wasLit;
    const int current = lit ? k : (wasLit ? window : -1);
    wasLit = lit;
    if (current != window) {
        // A beat held over (its window closed with the take still under way) must have had its tap.
        if (window >= 0 && recording && window != punchedIn && !tapped) mistake();
        window = current;
        tapped = false;
        if (window >= 0 && recording) ++length;
    }

    const bool held = record->phase;
    if (held && !wasHeld) {
        if (open) {
            recording = true;
            punchedIn = window;
            length = 0;
        } else {
            mistake();
        }
    } else if (!held && wasHeld && recording) {
        recording = false;
        if (open && length == kLengths[std::size_t(done)]) {
            tally[std::size_t(done)]->phase = true;
            ++done;
        } else {
            mistake();
        }
        length = 0;
    }
    wasHeld = held;

    if (mark->phase) {
        mark->phase = false; // taken: the key re-arms at once
        // Only a beat after the punch-in takes a tap, and only one.
        if (recording && open && window != punchedIn && !tapped)
            tapped = true;
        else
            mistake();
    }

    vu->phase = float(length) / 4.0f;
    for (std::size_t i = 0; i < cue.size(); ++i)
        cue[i]->phase = done < int(kLengths.size()) && kLengths[std::size_t(done)] == int(i) + 1;
    if (done < int(kLengths.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
