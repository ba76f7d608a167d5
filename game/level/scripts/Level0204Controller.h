#pragma once
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

class InputController;

#define LEVEL0204_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(ToggleSwitch, lock, "Knob02Controller", "Knob02_1")                                                  \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    MANY(Lamp, light, 2, "light#", from("Light021Controller", "Light021_#"))

// Level 0204: the wheel rolls the counter a unit every 20 degrees, and creeps back home whenever it is let
// go unlocked. The knob locks it: locked, it stays, and only wiggles 15 degrees either way, which is enough
// to put right what it crept before the lock went on. The counter locked at the target's number for a
// second lights a light and the target moves on.
class Level0204Controller : public LevelScript {
  public:
    Level0204Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0204Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0204Controller, LEVEL0204_GADGETS)

    InputController* input = nullptr;
    int stage = 0;     // numbers locked in so far
    float held = 0.0f; // seconds the counter has stood locked at the target
    int untouched = 0; // frames the wheel has gone without a finger, up to 2
};

} // namespace voltikon::game
