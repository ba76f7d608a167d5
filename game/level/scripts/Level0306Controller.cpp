/*
 * Shows the mean of two faders on the meter and counts crossfades made while that mean stays in
 * the band. The first run only places the faders. Leaving the band starts a slide, and until it
 * ends each run returns before any judging.
 */
#include "game/level/scripts/Level0306Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0306Controller, LEVEL0306_GADGETS)

void Level0306Controller::describe(ClassBuilder<Level0306Controller>& c) {
    using L = Level0306Controller;
    c.field("done", &L::done).field("sliding", &L::sliding).field("mix", &L::mix);
}

void Level0306Controller::sendBack() {
    // Written every frame of the slide: a finger lifted from a locked fader leaves its own position as the
    // target.
    faderA->phase = 1.0f;
    faderB->phase = 0.0f;
    faderA->canttouchthis = true;
    faderB->canttouchthis = true;
}

bool Level0306Controller::applyRule() {
    if (!placed) {
        // Not at start-up: the faders set their own position then.
        placed = true;
        faderA->phase = 1.0f;
        faderA->instantChange = true;
        faderB->phase = 0.0f;
        faderB->instantChange = true;
        return false;
    }
    mix = 0.5f * (faderA->realPhase + faderB->realPhase);
    vu->phase = mix;
    if (sliding) {
        sendBack();
        // The locks come off only with both faders exactly at their starting ends. The mean there
        // is 0.5, inside the band, so the next run does not start another slide.
        if (faderA->realPhase == 1.0f && faderB->realPhase == 0.0f) {
            sliding = false;
            faderA->canttouchthis = false;
            faderB->canttouchthis = false;
        }
        return false;
    }
    // With faderA at 0.7 and faderB still at 0, the mean is 0.35 and the slide begins.
    if (mix < kLow || mix > kHigh) {
        done = 0;
        for (const auto& t : tally)
            t->phase = false;
        sliding = true;
        sendBack();
        return false;
    }
    const bool atRest = !faderA->inuse && !faderB->inuse;
    // The ends expected swap once done is 1, so resting after the first crossfade cannot count
    // twice.
    const bool swapped = done == 0 ? faderA->realPhase <= kEnd && faderB->realPhase >= 1.0f - kEnd
                                   : faderA->realPhase >= 1.0f - kEnd && faderB->realPhase <= kEnd;
    if (atRest && swapped) {
        tally[std::size_t(done)]->phase = true;
        ++done;
    }
    if (done < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
