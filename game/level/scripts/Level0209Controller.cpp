#include "game/level/scripts/Level0209Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kUnit = 36.0f;     // wheel degrees a counter unit
constexpr float kTarget = 23.0f;   // the number asked
constexpr float kNotch = 90.0f;    // the notch below the cog, clockwise from the mark's start
constexpr float kTolerance = 6.0f; // cog degrees either side of the notch

float offNotch(float angle) {
    const float a = std::fmod(std::fabs(angle - kNotch), 360.0f);
    return std::min(a, 360.0f - a);
}
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0209Controller, LEVEL0209_GADGETS)

void Level0209Controller::describe(ClassBuilder<Level0209Controller>& c) {
    using L = Level0209Controller;
    c.field("counterTurn", &L::counterTurn, voltikon::Traced)
        .field("cogAngle", &L::cogAngle, voltikon::Traced)
        .field("wheelSeen", &L::wheelSeen)
        .field("stampWas", &L::stampWas)
        .field("solved", &L::solved)
        .field("wrongStamps", &L::wrongStamps);
}

void Level0209Controller::setUpGadgets() {
    target->phase = kTarget;
    wheelSeen = wheel->phase;
}

bool Level0209Controller::applyRule() {
    // The clutch passes this frame's turn to one output only; the other keeps its value.
    const float turned = wheel->phase - wheelSeen;
    wheelSeen = wheel->phase;
    if (clutch->phase)
        cogAngle += turned;
    else
        counterTurn = std::clamp(counterTurn + turned, 0.0f, 99.0f * kUnit);
    const float shown = std::round(counterTurn / kUnit);
    counter->phase = shown;
    cog->phase = cogAngle;

    if (chapter02::pressed(stamp->phase, stampWas) && !solved) {
        if (shown == kTarget && counter->realPhase == kTarget && offNotch(cogAngle) <= kTolerance) {
            solved = true;
        } else {
            ++wrongStamps;
            counterTurn = 0.0f;
            cogAngle = 0.0f;
            counter->phase = 0.0f;
            cog->phase = 0.0f;
            playJingle("Sounds/jingle_negative_01");
        }
    }
    return solved;
}

} // namespace voltikon::game
