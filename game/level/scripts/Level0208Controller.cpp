#include "game/level/scripts/Level0208Controller.h"

#include "game/input/InputController.h"

#include <cmath>

namespace voltikon::game {

namespace {
// The wheel angles that bring each mark to its notch.
constexpr float kCombination[] = {250.0f, 130.0f, 300.0f};
constexpr int kWheels = 3;
constexpr float kTolerance = 6.0f; // degrees either side of a notch

float offNotch(float angle) {
    const float a = std::fmod(std::fabs(angle), 360.0f);
    return std::min(a, 360.0f - a);
}
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0208Controller, LEVEL0208_GADGETS)

void Level0208Controller::describe(ClassBuilder<Level0208Controller>& c) {
    c.field("opened", &Level0208Controller::opened, voltikon::Traced);
}

void Level0208Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
}

bool Level0208Controller::applyRule() {
    Cog* cogs[kWheels] = {cog1.get(), cog2.get(), cog3.get()};
    opened = 0;
    for (int k = 0; k < kWheels; ++k) {
        const float mark = wheel[k]->phase - kCombination[k];
        cogs[k]->phase = mark - 90.0f; // the notches stand above the cogs
        // A wheel is free when every wheel before it is set; set when, besides, it rests at its notch.
        const bool isFree = k == opened;
        wheel[k]->stop = !isFree;
        unlocked[k]->phase = isFree;
        const bool resting = input->GetPhase(&wheel[k]->gameObject()) == 0 && wheel[k]->acceleration == 0.0f;
        if (isFree && resting && offNotch(mark) <= kTolerance) ++opened;
    }
    return opened == kWheels;
}

} // namespace voltikon::game
