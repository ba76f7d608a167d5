#include "game/level/scripts/Level0318Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0318Controller, LEVEL0318_GADGETS)

void Level0318Controller::describe(ClassBuilder<Level0318Controller>& c) {
    using L = Level0318Controller;
    c.field("done", &L::done).field("count", &L::count).field("note", &L::note).field("level", &L::level);
    c.field("held", &L::held).field("tapeLit", &L::tapeLit);
}

void Level0318Controller::setUpGadgets() {
    startTime = now();
    // A drift step lands exactly on the target written, whatever the frame's length.
    input->speed = std::abs(kSink);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i]->phase = kRoute[i];
}

void Level0318Controller::next() {
    ++done;
    held = 0.0f;
    tally[std::size_t(done - 1)]->phase = true;
}

void Level0318Controller::stopTape() {
    for (std::size_t i = 0; i < tape.size(); ++i) {
        tape[i]->phase = false;
        tapeSeen[i] = false;
    }
}

// Stage 1: a press while the beat lamp is lit (or in the frame it goes out), one a beat, four beats running.
void Level0318Controller::countIn(float t) {
    const int k = t < 0.0f ? -1 : int(std::floor(t / kPeriod));
    const bool lit = done == 0 && k >= 0 && t - float(k) * kPeriod < kLit;
    cue[0]->phase = lit;
    const bool open = lit || wasLit;
    const int current = lit ? k : (wasLit ? window : -1);
    wasLit = lit;
    if (current != window) {
        if (window >= 0 && !taken) count = 0;
        window = current;
        taken = false;
    }
    if (!countKey->phase) return;
    countKey->phase = false; // taken: the key re-arms at once
    if (done != 0) return;
    if (open && !taken) {
        taken = true;
        if (++count == kCount) next();
    } else {
        count = 0;
    }
}

bool Level0318Controller::applyRule() {
    // Written every frame: the button sets `active` itself when it starts.
    master->active = false;
    if (!placed) {
        // Not at start-up: the switch and the faders set their own state then.
        placed = true;
        route[2]->phase = true;
        blue->phase = 0.0f;
        blue->instantChange = true;
        red->phase = 0.0f;
        red->instantChange = true;
        return false;
    }
    if (!input->inUse()) input->phase = std::max(input->min, input->phase + kSink * frameTime());

    countIn(now() - startTime - kFirstBeat);

    // Stage 2: the note grows while the key is held and is judged when it is let go.
    if (noteKey->phase) {
        note = done == 1 ? std::min(1.0f, note + kRise * frameTime()) : 0.0f;
    } else if (noteHeld) {
        if (done == 1 && note >= kLow && note <= kHigh) next();
        note = 0.0f;
    }
    noteHeld = noteKey->phase;

    // Stage 3: a send counts with the route set.
    if (sendKey->phase && !sendSeen && done == 2) {
        bool right = true;
        for (std::size_t i = 0; i < route.size(); ++i)
            right = right && route[i]->phase == kRoute[i];
        if (right) next();
    }
    sendSeen = sendKey->phase;

    // Stage 4: a machine started out of turn, or one stopped before the stage is done, stops both.
    for (std::size_t i = 0; i < tape.size(); ++i) {
        if (tape[i]->phase == tapeSeen[i]) continue;
        tapeSeen[i] = tape[i]->phase;
        if (done > 3) continue;
        if (!tape[i]->phase || done < 3 || (i == 1 && !tape[0]->lit())) {
            stopTape();
            break;
        }
    }
    tapeLit = (tape[0]->lit() ? 1 : 0) + (tape[1]->lit() ? 1 : 0);
    if (done == 3 && tapeLit == 2) next();

    // Stages 5 and 6 read the needle.
    const float mix =
        0.5f * (blue->realPhase + red->realPhase) * std::clamp(gain->phase, 0.0f, kFullTurn) / kFullTurn;
    const float in = std::clamp(input->phase / kFullTurn, 0.0f, 1.0f);
    level = done == 1 ? note : done == 4 ? mix : done >= 5 ? in : 0.0f;
    vu->phase = level;
    const bool inGreen = level >= kLow && level <= kHigh;
    if (done == 4) {
        const bool atRest = !blue->inuse && !red->inuse && !gain->inUse();
        held = inGreen && atRest ? held + frameTime() : 0.0f;
        if (held >= kHold) next();
    } else if (done == 5) {
        const bool mastered = inGreen && !input->inUse();
        master->active = mastered;
        if (master->phase && !mastered) master->phase = false;
        held = master->phase ? held + frameTime() : 0.0f;
        if (held >= kHold) next();
    }

    const bool blink = std::fmod(now(), 2.0f * kBlink) < kBlink;
    for (std::size_t i = 1; i < cue.size(); ++i)
        cue[i]->phase = done == int(i) && blink;
    if (done < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
