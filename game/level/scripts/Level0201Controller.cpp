#include "game/level/scripts/Level0201Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr float kFill = 1.0f;    // pipes a second with the valve wide open
constexpr float kDrain = 0.5f;   // pipes a second with the valve closed
constexpr float kClosed = 20.0f; // degrees below which the valve counts as closed
constexpr float kPipes = 4.0f;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0201Controller, LEVEL0201_GADGETS)

void Level0201Controller::describe(ClassBuilder<Level0201Controller>& c) {
    c.field("water", &Level0201Controller::water, voltikon::Traced);
}

bool Level0201Controller::applyRule() {
    if (valve->phase < kClosed)
        water -= kDrain * frameTime();
    else
        water += kFill * (valve->phase / 180.0f) * frameTime();
    water = std::clamp(water, 0.0f, kPipes);
    for (int k = 0; k < 4; ++k)
        pipe[k]->phase = chapter02::waterGlow(water - static_cast<float>(k));
    return water >= kPipes;
}

} // namespace voltikon::game
