#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0202_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    MANY(Lamp, light, 3, "light#", from("Light021Controller", "Light021_#"))

// Level 0202: the wheel rolls the counter, one unit a tenth of a turn. The stamp takes the counter's number
// when it is the target's: three numbers in turn, each lighting a light. A stamp at any other number, or
// while the counter still rolls, puts the lights out and the target back to the first number.
class Level0202Controller : public LevelScript {
  public:
    Level0202Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0202Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0202Controller, LEVEL0202_GADGETS)

    int stage = 0;         // numbers stamped so far
    bool stampWas = false; // the stamp's phase last frame
    int wrongStamps = 0;   // for the scripts: stamps that reset the machine
};

} // namespace voltikon::game
