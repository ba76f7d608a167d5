#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0115_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Lamp, led, 3, "led#", from("Led01Controller", "Led01_#"))                                           \
    MANY(Knob01Controller, knob, 3, "knob#", from("Knob01Controller", "Knob01_#"))                           \
    MANY(ToggleSwitch, switches, 3, "switch#", from("Switch01Controller", "Switch01_#")) /* one a lamp */

// Level 0115: each main lamp lights while the three knobs show its own combination and its switch is off;
// turning its switch on holds the lamp as it is, lit or dark, whatever the knobs do. All three lamps lit and
// all three switches on solve the level.
class Level0115Controller : public LevelScript {
  public:
    Level0115Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

  private:
    bool applyRule() override;
    bool knobsShow(const std::array<int, 3>& combination) const;

    VOLTIKON_LEVEL_GADGETS(Level0115Controller, LEVEL0115_GADGETS)
};

} // namespace voltikon::game
