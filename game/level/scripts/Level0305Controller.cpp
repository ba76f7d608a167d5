/*
 * Moves the band along its legs, compares the knob with the band's new centre, and fills or drains
 * level to match. Both the ring lamps and the riding test use apart, so the band wraps correctly
 * through zero degrees.
 */
#include "game/level/scripts/Level0305Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0305Controller, LEVEL0305_GADGETS)

namespace {
// The angle from b to a, folded into -180..180.
float apart(float a, float b) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350
    // against 10 gives 340, then -20.
    const float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) return d - 360.0f;
    if (d < -180.0f) return d + 360.0f;
    return d;
}
} // namespace

void Level0305Controller::describe(ClassBuilder<Level0305Controller>& c) {
    using L = Level0305Controller;
    c.field("centre", &L::centre).field("level", &L::level).field("riding", &L::riding);
}

void Level0305Controller::setUpGadgets() {
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i]->phase = std::abs(apart(30.0f * float(i), centre)) <= kHalfWidth;
}

bool Level0305Controller::applyRule() {
    // The band moves on, leg by leg; a long frame may end a leg part way through.
    float dt = frameTime();
    // With 0.2 s left on a leg, a 0.5 s frame spends 0.2 s there and 0.3 s on the next.
    while (dt > 0.0f) {
        const float step = std::min(dt, legLeft);
        centre += kLegs[std::size_t(leg)].direction * kSpeed * step;
        legLeft -= step;
        dt -= step;
        if (legLeft <= 0.0f) {
            leg = (leg + 1) % int(kLegs.size());
            legLeft = kLegs[std::size_t(leg)].seconds;
        }
    }
    // Adding 360 first turns a centre of -5 into 355.
    centre = std::fmod(centre + 360.0f, 360.0f);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i]->phase = std::abs(apart(30.0f * float(i), centre)) <= kHalfWidth;

    riding = knob->inUse() && std::abs(apart(knob->phase, centre)) <= kHalfWidth;
    level += frameTime() * (riding ? kFill : -kDrain);
    level = std::clamp(level, 0.0f, float(tally.size()));
    // Lamps light on whole units, so a level of 2.7 lights two.
    for (std::size_t i = 0; i < tally.size(); ++i)
        tally[i]->phase = float(i) + 1.0f <= level;
    if (level < float(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
