#include "game/level/scripts/Level0206Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kInflow = 0.4f; // tank a second with the valve wide open
constexpr float kLeak = 0.2f;   // tank a second, always
constexpr float kMarks[] = {0.5f, 0.8f, 0.3f};
constexpr int kStages = static_cast<int>(std::size(kMarks));
constexpr float kBand = 0.04f; // either side of a mark
constexpr float kHold = 2.0f;  // seconds at the mark without a break
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0206Controller, LEVEL0206_GADGETS)

void Level0206Controller::describe(ClassBuilder<Level0206Controller>& c) {
    using L = Level0206Controller;
    c.field("level", &L::level, voltikon::Traced)
        .field("held", &L::held)
        .field("stage", &L::stage, voltikon::Traced);
}

bool Level0206Controller::applyRule() {
    level += (kInflow * valve->phase / 180.0f - kLeak) * frameTime();
    level = std::clamp(level, 0.0f, 1.0f);
    meter->phase = level;
    // The needle is the tank itself: no lag of its own.
    meter->instantSet = true;
    if (stage < kStages && std::fabs(level - kMarks[stage]) <= kBand)
        held += frameTime();
    else
        held = 0.0f;
    if (stage < kStages && held >= kHold) {
        held = 0.0f;
        mark[stage]->phase = true;
        ++stage;
    }
    if (stage < kStages) mark[stage]->phase = chapter02::blink(now());
    return stage == kStages;
}

} // namespace voltikon::game
