#pragma once
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

class InputController;

#define LEVEL0216_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lever, lever, "Lever02Controller", "Lever02_1/Handle")                                               \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(ToggleSwitch, lock, "Knob02Controller", "Knob02_1")                                                  \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    MANY(Lamp, step, 4, "step#", from("Light021Controller", "Light021_#"))                                   \
    ONE(Lamp, light, "Light022Controller", "Light022_1")

// Level 0216: the signal tower. Four steps in one order, each shown by the light beside its control, which
// blinks while that step is asked and stays lit once it is done: the lever up, the wheel to 12 on the
// counter, the knob's lock on, the lever down. A control worked out
// of turn (the lock before the counter shows 12, the lever let down early, the lock taken off, the counter
// turned off 12 before the lock) puts the lights out and the tower back to its start.
class Level0216Controller : public LevelScript {
  public:
    Level0216Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0216Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    void startOver();

    VOLTIKON_LEVEL_GADGETS(Level0216Controller, LEVEL0216_GADGETS)

    InputController* input = nullptr;
    int stage = 0; // steps done
    int wrong = 0; // for the scripts: steps out of turn
    bool lockSeen = false;
};

} // namespace voltikon::game
