#include "game/level/scripts/Level0317Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0317Controller, LEVEL0317_GADGETS)

void Level0317Controller::describe(ClassBuilder<Level0317Controller>& c) {
    using L = Level0317Controller;
    c.field("done", &L::done).field("held", &L::held).field("level", &L::level).field("tapeLit", &L::tapeLit);
}

void Level0317Controller::setUpGadgets() {
    // A drift step lands exactly on the target written, whatever the frame's length.
    input->speed = std::abs(kSink);
}

// Whether a step's setting stands (the steps before it aside).
bool Level0317Controller::holds(int step) const {
    switch (step) {
    case 0:
        for (std::size_t i = 0; i < arm.size(); ++i)
            if (arm[i]->phase != kArmed[i]) return false;
        return true;
    case 1:
        return std::abs(blue->realPhase - kBlue) <= kNear && std::abs(red->realPhase - kRed) <= kNear;
    case 2:
        return tape[0]->lit() && tape[1]->lit();
    default:
        return master->phase && level >= kLow && level <= kHigh;
    }
}

void Level0317Controller::undo(int to) {
    done = std::min(done, to);
    held = 0.0f;
    if (done < 3) {
        for (std::size_t i = 0; i < tape.size(); ++i) {
            tape[i]->phase = false;
            seen[i] = false;
        }
    }
    master->phase = false;
}

bool Level0317Controller::applyRule() {
    // Written every frame: the button sets `active` itself when it starts.
    master->active = false;
    if (!placed) {
        // Not at start-up: the switch and the faders set their own state then.
        placed = true;
        arm[1]->phase = true;
        blue->phase = 0.0f;
        blue->instantChange = true;
        red->phase = 0.0f;
        red->instantChange = true;
        return false;
    }
    if (!input->inUse()) input->phase = std::max(input->min, input->phase + kSink * frameTime());
    level = std::clamp(input->phase / kFullInput, 0.0f, 1.0f);
    vu->phase = level;

    // A tape machine started out of turn, or one stopped, stops both.
    for (std::size_t i = 0; i < tape.size(); ++i) {
        if (tape[i]->phase == seen[i]) continue;
        seen[i] = tape[i]->phase;
        if (!tape[i]->phase || done < 2 || (i == 1 && !tape[0]->lit())) {
            undo(2);
            break;
        }
    }
    tapeLit = (tape[0]->lit() ? 1 : 0) + (tape[1]->lit() ? 1 : 0);
    // The green button takes a press only while the input is mastered: the needle in its green, hands off.
    const bool mastered = level >= kLow && level <= kHigh && !input->inUse();
    master->active = done == 3 && mastered;
    for (int k = 0; k < done; ++k)
        if (!holds(k)) {
            undo(k);
            break;
        }
    if (done == 3 && master->phase && !mastered) undo(3);

    const bool atRest = done != 1 || (!blue->inuse && !red->inuse);
    held = holds(done) && atRest ? held + frameTime() : 0.0f;
    if (held >= kHold) {
        ++done;
        held = 0.0f;
    }
    const bool blink = std::fmod(now(), 2.0f * kBlink) < kBlink;
    for (std::size_t i = 0; i < arm.size(); ++i)
        cue[i]->phase = kArmed[i];
    for (std::size_t i = 3; i < cue.size(); ++i)
        cue[i]->phase = done == int(i) - 2 && blink;
    for (std::size_t i = 0; i < tally.size(); ++i)
        tally[i]->phase = int(i) < done;
    if (done < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
