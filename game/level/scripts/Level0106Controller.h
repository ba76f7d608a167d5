/*
 * Declares a level script that uses the needle meter as its progress store: it starts at -1, is
 * moved up or down by frame time, and solves the level at 1. The small lamp takes part in the rule
 * as well as showing it, since the second button is tested together with that lamp's phase.
 */
#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0106_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led, "Led01Controller", "Led01_1")                                                             \
    ONE(Lamp, sled, "Led03Controller", "Led03_1")                                                            \
    ONE(NeedleMeter, meter, "Meter01Controller", "Meter01_1")                                                \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(ToggleSwitch, switch1, "Switch02Controller", "Switch02_1")                                           \
    ONE(ToggleSwitch, switch2, "Switch02Controller", "Switch02_2")

// Level 0106: the meter rises while both buttons are pressed together with both switches on, and sinks
// whenever they are not; full scale solves the level.
class Level0106Controller : public LevelScript {
  public:
    Level0106Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

  private:
    void setUpGadgets() override;
    // Rising adds 3.0 a second and sinking takes 0.6, so going from -1 to 1 takes about 0.67
    // seconds of unbroken rising.
    bool applyRule() override;
    Lamp* mainLamp() const override { return led.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0106Controller, LEVEL0106_GADGETS)
};

} // namespace voltikon::game
