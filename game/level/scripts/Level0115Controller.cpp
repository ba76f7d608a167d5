#include "game/level/scripts/Level0115Controller.h"

#include <array>

namespace voltikon::game {

namespace {
// Knob positions that light lamp 1, 2 and 3.
constexpr std::array<std::array<int, 3>, 3> kCombinations = {{{0, 1, 2}, {1, 2, 2}, {2, 1, 1}}};
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0115Controller, LEVEL0115_GADGETS)

bool Level0115Controller::knobsShow(const std::array<int, 3>& combination) const {
    for (std::size_t k = 0; k < knob.size(); ++k)
        if (knob[k]->phase != combination[k]) return false;
    return true;
}

bool Level0115Controller::applyRule() {
    for (std::size_t i = 0; i < led.size(); ++i) {
        const bool shown = knobsShow(kCombinations[i]);
        // An off switch lets the lamp follow its combination; an on switch holds it as it is.
        if (switches[i]->phase) continue;
        led[i]->phase = shown;
    }
    for (const auto& lamp : led)
        if (!lamp->phase) return false;
    for (const auto& s : switches)
        if (!s->phase) return false;
    return true;
}

} // namespace voltikon::game
