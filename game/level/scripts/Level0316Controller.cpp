#include "game/level/scripts/Level0316Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0316Controller, LEVEL0316_GADGETS)

void Level0316Controller::describe(ClassBuilder<Level0316Controller>& c) {
    using L = Level0316Controller;
    c.field("signal", &L::signal).field("level", &L::level).field("right", &L::right);
    c.field("inBandA", &L::inBandA).field("inBandB", &L::inBandB);
}

void Level0316Controller::setUpGadgets() {
    // Each band's three lamps stand at its centre and 30 degrees either side.
    for (std::size_t i = 0; i < band.size(); ++i)
        band[i]->phase = true;
    // A drift step lands exactly on the target written, whatever the frame's length.
    for (std::size_t k = 0; k < knob.size(); ++k)
        knob[k]->speed = std::abs(kDrift);
}

bool Level0316Controller::applyRule() {
    const std::array<bool, 2> held = {holdA->phase, holdB->phase};
    bool hands = false;
    std::array<bool, 2> inBand{};
    for (std::size_t k = 0; k < knob.size(); ++k) {
        Knob03Controller& kn = *knob[k];
        hands = hands || kn.inUse();
        // At rest the knob stands where its target is: a finger's last angle or the last drift step, which
        // stops at the knob's lower limit.
        if (!kn.inUse() && !held[k]) kn.phase = std::max(kn.min, kn.phase + kDrift * frameTime());
        inBand[k] = std::abs(kn.phase - kCentre[k]) <= kHalfWidth;
    }
    inBandA = inBand[0];
    inBandB = inBand[1];
    signal += (held[0] && held[1] ? -kSink : kSink) * frameTime();
    signal = std::clamp(signal, 0.0f, 1.0f);
    vu->phase = signal;

    right = inBand[0] && inBand[1] && signal >= kMark && !hands;
    level += frameTime() * (right ? kFill : -kDrain);
    level = std::clamp(level, 0.0f, float(tally.size()));
    for (std::size_t i = 0; i < tally.size(); ++i)
        tally[i]->phase = float(i) + 1.0f <= level;
    if (level < float(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
