#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0105_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led, "Led01Controller", "Led01_1")                                                             \
    ONE(Knob01Controller, knob1, "Knob01Controller", "Knob01_1")                                             \
    ONE(Knob01Controller, knob2, "Knob01Controller", "Knob01_2")                                             \
    ONE(Knob01Controller, knob3, "Knob01Controller", "Knob01_3")                                             \
    ONE(NeedleMeter, meter, "Meter01Controller", "Meter01_1")                                                \
    ONE(ToggleSwitch, sw, "Switch01Controller", "mySwitch")

// Level 0105: three knobs must be set to 2, 0, 2 while the switch is on. The meter's needle swings wide and
// fast while they are wrong and calms down as they come right.
class Level0105Controller : public LevelScript {
  public:
    Level0105Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0105Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return led.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0105Controller, LEVEL0105_GADGETS)

    // How far the knobs are from their solution, plus 0.1; recomputed every frame while the switch is on.
    float multiplier = 0.0f;
};

} // namespace voltikon::game
