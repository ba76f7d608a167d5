#include "game/level/scripts/Level0211Controller.h"

#include "game/input/InputController.h"
#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kLeverSpan = 0.75f; // the meter's share the lever moves over its whole range
constexpr float kNotches = 3.0f;    // lever steps between its ends: the meter's ticks
constexpr float kValveSpan = 0.25f; // the meter's share the valve moves over its half turn
constexpr float kTolerance = 0.01f; // of the meter's scale, either side of the target
constexpr float kTargets[] = {0.37f, 0.91f, 0.58f};
constexpr int kStages = static_cast<int>(std::size(kTargets));
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0211Controller, LEVEL0211_GADGETS)

void Level0211Controller::describe(ClassBuilder<Level0211Controller>& c) {
    using L = Level0211Controller;
    c.field("stage", &L::stage, voltikon::Traced)
        .field("sum", &L::sum, voltikon::Traced)
        .field("stampWas", &L::stampWas)
        .field("wrongStamps", &L::wrongStamps);
}

void Level0211Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    meter->speed = 0.8f;
    target->speed = 0.8f;
    target->phase = kTargets[0];
}

bool Level0211Controller::applyRule() {
    // Let go, the lever drops into its nearest notch (the swing stops any run-on), so it only ever adds whole
    // steps; under the finger the needle follows it smoothly.
    const float notch = std::round(lever->phase * kNotches) / kNotches;
    if (input->GetPhase(&lever->gameObject()) == 0 && lever->phase != notch) lever->phase = notch;
    sum = kLeverSpan * notch + kValveSpan * valve->phase / 180.0f;
    meter->phase = kLeverSpan * lever->phase + kValveSpan * valve->phase / 180.0f;

    if (chapter02::pressed(stamp->phase, stampWas) && stage < kStages) {
        if (std::fabs(sum - kTargets[stage]) <= kTolerance) {
            light[stage]->phase = true;
            ++stage;
            if (stage < kStages) target->phase = kTargets[stage];
        } else {
            ++wrongStamps;
            stage = 0;
            for (auto& l : light)
                l->phase = false;
            target->phase = kTargets[0];
            playJingle("Sounds/jingle_negative_01");
        }
    }
    if (stage < kStages) light[stage]->phase = chapter02::blink(now());
    return stage == kStages;
}

} // namespace voltikon::game
