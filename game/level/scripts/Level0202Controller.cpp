/*
 * Each frame turns the wheel's angle into the counter's number; a stamp checks it against the list
 * entry at stage, which moves on after a match and returns to zero after a miss.
 */
#include "game/level/scripts/Level0202Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kUnit = 36.0f; // wheel degrees a counter unit
constexpr int kTargets[] = {14, 5, 27};
constexpr int kStages = static_cast<int>(std::size(kTargets));
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0202Controller, LEVEL0202_GADGETS)

void Level0202Controller::describe(ClassBuilder<Level0202Controller>& c) {
    using L = Level0202Controller;
    c.field("stage", &L::stage, voltikon::Traced)
        .field("stampWas", &L::stampWas)
        .field("wrongStamps", &L::wrongStamps);
}

void Level0202Controller::setUpGadgets() {
    wheel->enableMinMaxRot = true;
    wheel->minRot = 0.0f;
    wheel->maxRot = 99.0f * kUnit;
    // The target rolls up to its first number as the level opens: the counters are read, not set.
    target->phase = static_cast<float>(kTargets[0]);
}

bool Level0202Controller::applyRule() {
    // Nearest unit: 500 degrees is 13.9 units and gives 14.
    const float shown = std::round(wheel->phase / kUnit);
    counter->phase = shown;
    if (chapter02::pressed(stamp->phase, stampWas)) {
        const float want = static_cast<float>(kTargets[stage]);
        // Both must match: realPhase alone could equal the target while the counter rolls past it
        // towards another number.
        if (counter->realPhase == want && shown == want) {
            light[stage]->phase = true;
            ++stage;
            // After the third match stage is 3, past the end of kTargets, so the target stays at
            // 27.
            if (stage < kStages) target->phase = static_cast<float>(kTargets[stage]);
        } else {
            ++wrongStamps;
            stage = 0;
            for (auto& l : light)
                l->phase = false;
            target->phase = static_cast<float>(kTargets[0]);
            playJingle("Sounds/jingle_negative_01");
        }
    }
    return stage == kStages;
}

} // namespace voltikon::game
