#include "game/level/scripts/Level0204Controller.h"

#include "game/input/InputController.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kUnit = 20.0f; // wheel degrees a counter unit
constexpr int kTargets[] = {12, 21};
constexpr int kStages = static_cast<int>(std::size(kTargets));
constexpr float kHold = 1.0f;   // seconds locked at the number
constexpr float kCreep = 30.0f; // degrees a second an unlocked wheel creeps home
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0204Controller, LEVEL0204_GADGETS)

void Level0204Controller::describe(ClassBuilder<Level0204Controller>& c) {
    using L = Level0204Controller;
    c.field("stage", &L::stage, voltikon::Traced).field("held", &L::held).field("untouched", &L::untouched);
}

void Level0204Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    wheel->enableMinMaxRot = true;
    wheel->minRot = 0.0f;
    wheel->maxRot = 99.0f * kUnit;
    target->phase = static_cast<float>(kTargets[0]);
}

bool Level0204Controller::applyRule() {
    wheel->stop = lock->phase;
    // The return spring creeps an unlocked wheel home once it is free and still. It waits a frame after the
    // finger leaves, so that the wheel has settled its drag before a move is written.
    untouched = input->GetPhase(&wheel->gameObject()) == 0 ? std::min(untouched + 1, 2) : 0;
    if (!wheel->stop && untouched == 2 && wheel->acceleration == 0.0f && wheel->phase > 0.0f)
        wheel->phase = std::max(wheel->phase - kCreep * frameTime(), 0.0f);

    const float shown = std::round(wheel->phase / kUnit);
    counter->phase = shown;
    const float want = static_cast<float>(kTargets[stage]);
    if (wheel->stop && counter->realPhase == want && shown == want)
        held += frameTime();
    else
        held = 0.0f;
    if (held >= kHold) {
        held = 0.0f;
        light[stage]->phase = true;
        ++stage;
        if (stage < kStages) target->phase = static_cast<float>(kTargets[stage]);
    }
    return stage == kStages;
}

} // namespace voltikon::game
