#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0115_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Knob01Controller, knob1, "Knob01Controller", "Knob01_1")                                             \
    ONE(Knob01Controller, knob2, "Knob01Controller", "Knob01_2")                                             \
    ONE(Knob01Controller, knob3, "Knob01Controller", "Knob01_3")                                             \
    ONE(ToggleSwitch, switch1, "Switch01Controller", "Switch01_1")                                           \
    ONE(ToggleSwitch, switch2, "Switch01Controller", "Switch01_2")                                           \
    ONE(ToggleSwitch, switch3, "Switch01Controller", "Switch01_3")

// Level 0115: each main lamp lights while the three knobs show its own combination and its switch is off;
// turning its switch on holds the lamp as it is, lit or dark, whatever the knobs do. All three lamps lit and
// all three switches on solve the level.
class Level0115Controller : public LevelScript {
  public:
    Level0115Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0115Controller, LEVEL0115_GADGETS)
};

} // namespace voltikon::game
