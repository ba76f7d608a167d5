#pragma once
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0217_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(NeedleMeter, meter, "Meter021Controller", "Meter021_1")                                              \
    ONE(Cog, large, "Cog021Controller", "Cog021_1")                                                          \
    ONE(Cog, small, "Cog023Controller", "Cog023_1")                                                          \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0217: the regulator. While the spring runs by itself (its large cog turning), the meter sinks; the
// wheel (its small cog) raises it as it is turned clockwise and lowers it the other way, coasting included.
// Every whole second the needle stays in the yellow band adds 1 to the counter, and the counter at 10
// lights the lamp; a spring that stops (run down, or held) sets the counter back to 0. So the wheel is kept
// turning at the spring's pace for ten seconds of one run.
class Level0217Controller : public LevelScript {
  public:
    Level0217Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0217Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0217Controller, LEVEL0217_GADGETS)

    float level = 0.5f;      // the needle, 0 to 1
    float inBand = 0.0f;     // seconds in the band since the last count
    int count = 0;           // whole seconds counted in this run
    float springSeen = 0.0f; // the spring's angle last frame
    float wheelSeen = 0.0f;  // the wheel's angle last frame
    float springTurn = 0.0f; // what the cogs show, degrees
    bool solved = false;
};

} // namespace voltikon::game
