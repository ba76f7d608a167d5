/*
 * Runs two independent needle swings through the same two functions, with a Swing bundling one
 * meter's gadgets and state. In a frame, swing first picks a new target if the last move has had
 * its time, then stopOrRelease handles a press. The level is solved while both small lamps are
 * lit.
 */
#include "game/level/scripts/Level0107Controller.h"

#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0107Controller, LEVEL0107_GADGETS)

void Level0107Controller::describe(ClassBuilder<Level0107Controller>& c) {
    using L = Level0107Controller;
    c.field("m1stop", &L::m1stop, voltikon::Traced)
        .field("m2stop", &L::m2stop, voltikon::Traced)
        .field("myPhase1", &L::myPhase1)
        .field("myPhase2", &L::myPhase2)
        .field("slowTime1", &L::slowTime1, voltikon::Traced)
        .field("slowTime2", &L::slowTime2, voltikon::Traced)
        .field("last1", &L::last1)
        .field("last2", &L::last2)
        .field("act1", &L::act1, voltikon::Traced)
        .field("act2", &L::act2, voltikon::Traced)
        .field("meterSpeed", &L::meterSpeed);
}

void Level0107Controller::setUpGadgets() {
    meter1->speed = meterSpeed;
    meter2->speed = meterSpeed;
}

// The bool, int and float entries are references, so writing through a const Swing changes this
// controller's own members.
Level0107Controller::Swing Level0107Controller::meter1Swing() {
    return {meter1, button1, knob1, sled1, m1stop, myPhase1, slowTime1, last1, act1};
}

Level0107Controller::Swing Level0107Controller::meter2Swing() {
    return {meter2, button2, knob2, sled2, m2stop, myPhase2, slowTime2, last2, act2};
}

bool Level0107Controller::applyRule() {
    const Swing s1 = meter1Swing();
    const Swing s2 = meter2Swing();
    swing(s1);
    swing(s2);
    stopOrRelease(s1);
    stopOrRelease(s2);
    return sled1->phase && sled2->phase;
}

void Level0107Controller::swing(const Swing& s) {
    if (s.stop) {
        // The swing clock stands still, so after the release the swing takes only the time it still needed.
        s.slowTime += frameTime();
        return;
    }
    // The wait is distance over speed: the starting values 0 and 0.5 at speed 5 give 0.1 seconds
    // before the first swing.
    if (now() < s.slowTime + std::fabs(s.act - s.last) / meterSpeed) return;
    s.last = s.act;
    s.myPhase = -s.myPhase;
    const float r = engine().random().range(0.5f, 0.9f);
    // With the knob at 2 and r at 0.6 the target is 0.6 from the middle; with the knob at 0 it is
    // 0.2.
    s.act = r * static_cast<float>(s.myPhase) * static_cast<float>(s.knob->phase + 1) / 3.0f;
    s.meter->phase = s.act;
    s.slowTime = now();
}

void Level0107Controller::stopOrRelease(const Swing& s) {
    if (!s.button->phase) return;
    s.button->phase = false; // one event per press
    s.stop = !s.stop;
    if (s.stop) {
        // Hold the needle where it stands now.
        s.meter->phase = s.meter->realPhase;
        // Knob 0 allows about 0.022 either side of the middle, knob 2 about 0.067.
        const float tolerance = static_cast<float>(s.knob->phase + 1) * 0.1f / 4.5f;
        if (std::fabs(s.meter->phase) < tolerance) s.lamp->phase = true;
    } else {
        s.lamp->phase = false;
        s.meter->phase = s.act; // the interrupted swing goes on to its target
    }
}

} // namespace voltikon::game
