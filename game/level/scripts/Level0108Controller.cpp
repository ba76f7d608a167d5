#include "game/level/scripts/Level0108Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

namespace {
// Empty to full: -1 to 1 at this rate takes about 13.3 seconds.
constexpr float kDrainPerSecond = 0.15f;
constexpr const char* kJingle = res::kSoundJingleNegative01;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0108Controller, LEVEL0108_GADGETS)

void Level0108Controller::describe(ClassBuilder<Level0108Controller>& c) {
    using L = Level0108Controller;
    c.field("started", &L::started, voltikon::Traced);
}

void Level0108Controller::setUpGadgets() {
    meter->phase = 1.0f;
}

bool Level0108Controller::allOn() const {
    for (const auto& s : switches)
        if (!s->phase) return false;
    return true;
}

bool Level0108Controller::anyOn() const {
    for (const auto& s : switches)
        if (s->phase) return true;
    return false;
}

bool Level0108Controller::applyRule() {
    if (started) {
        meter->phase -= kDrainPerSecond * frameTime();
        // All on wins even in the frame the meter runs empty.
        if (allOn()) {
            led->phase = true;
        } else if (meter->phase <= -1.0f) {
            playJingle(kJingle);
            for (const auto& s : switches)
                s->phase = false;
            meter->phase = 1.0f;
            started = false;
        }
    } else if (anyOn()) {
        started = true; // the drain begins next frame
    }
    return led->phase;
}

} // namespace voltikon::game
