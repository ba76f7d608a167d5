#include "game/level/scripts/Level0312Controller.h"

#include <algorithm>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0312Controller, LEVEL0312_GADGETS)

void Level0312Controller::describe(ClassBuilder<Level0312Controller>& c) {
    using L = Level0312Controller;
    c.field("leg", &L::leg).field("level", &L::level).field("mix", &L::mix).field("inBand", &L::inBand);
}

bool Level0312Controller::applyRule() {
    legTime += frameTime();
    while (legTime >= kLeg) {
        legTime -= kLeg;
        leg = (leg + 1) % int(kCourse.size());
    }
    // Written every frame: a knob let go turns back to the course from wherever the hand left it.
    input->speed = kTurnSpeed;
    if (!input->inUse()) input->phase = kCourse[std::size_t(leg)];

    // A held knob shows the finger's angle; it plays no signal of its own, so nothing counts meanwhile.
    const bool held = input->inUse();
    const float in = std::clamp(held ? input->phase : input->realPhase, 0.0f, kFullInput) / kFullInput;
    mix = std::clamp(in * fader->realPhase * kGain, 0.0f, 1.0f);
    vu->phase = mix;
    // The needle is what the player watches, so the needle is what counts.
    inBand = !held && vu->realPhase >= kLow && vu->realPhase <= kHigh;
    level = std::clamp(level + frameTime() * (inBand ? kFill : -kDrain), 0.0f, float(tally.size()));
    for (std::size_t i = 0; i < tally.size(); ++i)
        tally[i]->phase = float(i) + 1.0f <= level;
    if (level < float(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
