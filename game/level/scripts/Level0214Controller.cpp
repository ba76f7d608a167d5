#include "game/level/scripts/Level0214Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kPace = 90.0f; // spring degrees a second
constexpr float kLargeGear = 0.5f;
// Where each mark starts, in degrees before its notch.
constexpr float kLargeStart = 120.0f;
constexpr float kSmallStart = 240.0f;
constexpr float kTolerance = 6.0f; // cog degrees either side of a notch

float offNotch(float angle) {
    const float a = std::fmod(std::fabs(angle), 360.0f);
    return std::min(a, 360.0f - a);
}
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0214Controller, LEVEL0214_GADGETS)

void Level0214Controller::describe(ClassBuilder<Level0214Controller>& c) {
    using L = Level0214Controller;
    c.field("largeAngle", &L::largeAngle, voltikon::Traced)
        .field("smallAngle", &L::smallAngle, voltikon::Traced)
        .field("springSeen", &L::springSeen)
        .field("running", &L::running)
        .field("solved", &L::solved)
        .field("gear", &L::gear)
        .field("missedRuns", &L::missedRuns);
}

void Level0214Controller::setUpGadgets() {
    chapter02::setPace(*spring, kPace, frameTime());
}

void Level0214Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

bool Level0214Controller::applyRule() {
    gear = std::clamp(1 + static_cast<int>(lever->phase * 3.0f), 1, 3);
    // Whatever changed the spring since last frame was the hand if it is held now, else its own run.
    const float unwound = springSeen - spring->phase;
    springSeen = spring->phase;
    if (!solved && !spring->held() && unwound > 0.0f) {
        running = true;
        largeAngle += unwound * kLargeGear;
        smallAngle += unwound * kLargeGear * static_cast<float>(gear);
    }
    if (running && !spring->held() && spring->phase <= 0.0f) {
        running = false;
        if (offNotch(largeAngle - kLargeStart) <= kTolerance &&
            offNotch(smallAngle - kSmallStart) <= kTolerance) {
            solved = true;
        } else {
            ++missedRuns;
            largeAngle = 0.0f;
            smallAngle = 0.0f;
            playJingle("Sounds/jingle_negative_01");
        }
    }
    // The notches stand above the cogs, a quarter turn before a mark's zero at the right.
    large->phase = largeAngle - kLargeStart - 90.0f;
    small->phase = smallAngle - kSmallStart - 90.0f;
    return solved;
}

} // namespace voltikon::game
