#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0206_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Pipe028Controller, valve, "Pipe028Controller", "Pipe028_1/Handle")                                   \
    ONE(NeedleMeter, meter, "Meter021Controller", "Meter021_1")                                              \
    MANY(Lamp, mark, 3, "mark#", from("Light022Controller", "Light022_#"))                                   \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0206: the meter shows a tank that the valve fills and a leak empties, so the needle stands still only
// where the inflow meets the leak, with the valve half open. Held at the blinking mark for two seconds, the
// mark lights and the next one blinks; the three marks in turn light the lamp.
class Level0206Controller : public LevelScript {
  public:
    Level0206Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0206Controller>& c);

  private:
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0206Controller, LEVEL0206_GADGETS)

    float level = 0.0f; // the tank, 0 to 1
    float held = 0.0f;  // seconds without a break at the blinking mark
    int stage = 0;      // marks lit
};

} // namespace voltikon::game
