/*
 * Turns one wheel angle into three cog angles each frame and judges them when the stamp is
 * pressed. The angles are measured from the current line-up, so all three marks reach their
 * notches where the wheel stands at that line-up's angle. A good stamp moves on to the next
 * line-up, a bad one back to the first.
 */
#include "game/level/scripts/Level0205Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
// Cog degrees a wheel degree.
constexpr float kLargeGear = 0.25f;
constexpr float kMiddleGear = -0.5f;
constexpr float kSmallGear = 1.5f;
// The wheel angles of the two line-ups; each cog starts where that angle brings its mark to the notch.
constexpr float kLineUps[] = {1000.0f, 380.0f};
constexpr int kStages = static_cast<int>(std::size(kLineUps));
// Tightest on the small cog, where it leaves the wheel 4 degrees either way; the large one leaves
// 24.
constexpr float kTolerance = 6.0f; // cog degrees either side of a notch

// Distance to the nearest whole turn: -350 becomes 350, then 10.
float offNotch(float angle) {
    const float a = std::fmod(std::fabs(angle), 360.0f);
    return std::min(a, 360.0f - a);
}
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0205Controller, LEVEL0205_GADGETS)

void Level0205Controller::describe(ClassBuilder<Level0205Controller>& c) {
    using L = Level0205Controller;
    c.field("stage", &L::stage, voltikon::Traced)
        .field("stampWas", &L::stampWas)
        .field("wrongStamps", &L::wrongStamps);
}

void Level0205Controller::setUpGadgets() {
    wheel->enableMinMaxRot = true;
    wheel->minRot = 0.0f;
    // Over 1440 degrees the cogs make one, two and six turns, so the three marks meet only once in
    // the range.
    wheel->maxRot = 1440.0f;
}

bool Level0205Controller::inLine() const {
    return offNotch(large->phase) <= kTolerance && offNotch(middle->phase) <= kTolerance &&
           offNotch(small->phase) <= kTolerance;
}

bool Level0205Controller::applyRule() {
    // Once both line-ups are done, stage is one past the table.
    const float lineUp = kLineUps[std::min(stage, kStages - 1)];
    const float w = wheel->phase - lineUp;
    large->phase = w * kLargeGear;
    middle->phase = w * kMiddleGear;
    small->phase = w * kSmallGear;
    if (chapter02::pressed(stamp->phase, stampWas)) {
        if (inLine()) {
            light[stage]->phase = true;
            ++stage;
            playJingle("Sounds/knob_02");
        } else {
            ++wrongStamps;
            stage = 0;
            for (auto& l : light)
                l->phase = false;
            wheel->phase = 0.0f;
            playJingle("Sounds/jingle_negative_01");
        }
    }
    return stage == kStages;
}

} // namespace voltikon::game
