/*
 * Balances a level that sinks while the spring unwinds against the turning of a wheel, and counts
 * the seconds it stays in a band. Both inputs are read as angle changes since the last frame, so
 * applyRule stores the current angles for its next call. The resulting level drives the meter and
 * the count, while the two angles turn the cogs.
 */
#include "game/level/scripts/Level0217Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr float kPace = 30.0f;  // spring degrees a second: 12 s wound full
constexpr float kSink = 0.1f;   // of the meter a second while the spring runs
constexpr float kRaise = 0.25f; // of the meter a turn of the wheel
constexpr float kLow = 0.45f;   // the band
constexpr float kHigh = 0.6f;
constexpr int kSeconds = 10;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0217Controller, LEVEL0217_GADGETS)

void Level0217Controller::describe(ClassBuilder<Level0217Controller>& c) {
    using L = Level0217Controller;
    c.field("level", &L::level, voltikon::Traced)
        .field("count", &L::count, voltikon::Traced)
        .field("inBand", &L::inBand)
        .field("springSeen", &L::springSeen)
        .field("wheelSeen", &L::wheelSeen)
        .field("springTurn", &L::springTurn)
        .field("solved", &L::solved);
}

void Level0217Controller::setUpGadgets() {
    chapter02::setPace(*spring, kPace, frameTime());
    meter->phase = level;
    meter->instantSet = true;
}

void Level0217Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

bool Level0217Controller::applyRule() {
    const float dt = frameTime();
    const float unwound = springSeen - spring->phase;
    springSeen = spring->phase;
    const float turned = wheel->phase - wheelSeen;
    wheelSeen = wheel->phase;
    const bool running = !spring->held() && unwound > 0.0f;
    if (running) springTurn += unwound;

    // Holding the needle still takes 0.4 of a turn a second, or 144 degrees, since 0.4 * 0.25
    // equals the sink of 0.1. The wheel moves the level even when the spring stands still.
    level += turned / 360.0f * kRaise;
    if (running) level -= kSink * dt;
    level = std::clamp(level, 0.0f, 1.0f);
    // The needle is the regulator itself: no lag of its own.
    meter->phase = level;
    meter->instantSet = true;

    // Once solved, the count is frozen at 10, so the spring may stop while the counter catches up.
    if (!solved) {
        if (!running) {
            count = 0;
            inBand = 0.0f;
        } else if (level >= kLow && level <= kHigh) {
            inBand += dt;
            if (inBand >= 1.0f) {
                // Keeps the remainder, so 1.02 s leaves 0.02 s towards the next count and frame
                // lengths don't add up to a delay.
                inBand -= 1.0f;
                ++count;
            }
        } else {
            // Leaving the band loses only the unfinished second; the whole ones stay while the
            // spring runs.
            inBand = 0.0f;
        }
        solved = count >= kSeconds;
    }
    counter->phase = static_cast<float>(count);
    large->phase = springTurn * 0.5f;
    small->phase = wheel->phase * 1.5f;
    return solved && counter->realPhase == static_cast<float>(kSeconds);
}

} // namespace voltikon::game
