#include "game/level/scripts/Level0115Controller.h"

#include <array>

namespace voltikon::game {

namespace {
// Knob positions that light lamp 1, 2 and 3.
constexpr std::array<std::array<int, 3>, 3> kCombinations = {{{0, 1, 2}, {1, 2, 2}, {2, 1, 1}}};
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0115Controller, LEVEL0115_GADGETS)

bool Level0115Controller::applyRule() {
    const std::array<Handle<Lamp>, 3> lamps = {led1, led2, led3};
    const std::array<Handle<ToggleSwitch>, 3> switches = {switch1, switch2, switch3};
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const auto& want = kCombinations[i];
        const bool shown = knob1->phase == want[0] && knob2->phase == want[1] && knob3->phase == want[2];
        // An off switch lets the lamp follow its combination; an on switch holds it as it is.
        if (switches[i]->phase) continue;
        lamps[i]->phase = shown;
    }
    return led1->phase && led2->phase && led3->phase && switch1->phase && switch2->phase && switch3->phase;
}

} // namespace voltikon::game
