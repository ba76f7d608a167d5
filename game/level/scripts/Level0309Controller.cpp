/*
 * Multiplies the fader by the gain, shows the product on the meter, and times how long the mix
 * meets the limits selected by done.
 */
#include "game/level/scripts/Level0309Controller.h"

#include <algorithm>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0309Controller, LEVEL0309_GADGETS)

void Level0309Controller::describe(ClassBuilder<Level0309Controller>& c) {
    using L = Level0309Controller;
    c.field("done", &L::done).field("held", &L::held).field("level", &L::level);
}

bool Level0309Controller::applyRule() {
    const Mix& m = kMixes[std::size_t(done)];
    const float g = std::clamp(gain->phase, 0.0f, kFullGain);
    // A fader at 0.9 with the gain at 270 gives about 0.74, inside the first band.
    level = fader->realPhase * g / kFullGain;
    vu->phase = level;
    noise->phase = fader->realPhase < m.noiseBelow;
    clip->phase = g > m.clipAbove;
    const bool right =
        level >= m.low && level <= m.high && !noise->phase && !clip->phase && !gain->inUse() && !fader->inuse;
    // A single wrong frame drops the time to zero, so the hold must be unbroken.
    held = right ? held + frameTime() : 0.0f;
    if (held >= kHold) {
        tally[std::size_t(done)]->phase = true;
        ++done;
        held = 0.0f;
    }
    if (done < int(kMixes.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
