#pragma once
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0214_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(Cog, large, "Cog021Controller", "Cog021_1")                                                          \
    ONE(Cog, small, "Cog023Controller", "Cog023_1")                                                          \
    ONE(Lever, lever, "Lever02Controller", "Lever02_1/Handle")                                               \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0214: clockwork. The spring's free run drives the large cog half as far as it unwinds, and the small
// cog through a gearbox whose gear (1, 2 or 3 turns of the small cog to one of the large) the lever sets, a
// third of its travel a gear. A run that ends with both marks at their notches lights the lamp; any other
// run turns both cogs back to their start. Only one winding brings the large mark home, and only one gear
// brings the small one with it.
class Level0214Controller : public LevelScript {
  public:
    Level0214Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0214Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0214Controller, LEVEL0214_GADGETS)

    float largeAngle = 0.0f; // each mark's angle from its start, degrees
    float smallAngle = 0.0f;
    float springSeen = 0.0f; // the spring's angle last frame
    bool running = false;    // a free run has begun and not yet ended
    bool solved = false;
    int gear = 1;
    int missedRuns = 0; // for the scripts: runs that ended off the notches
};

} // namespace voltikon::game
