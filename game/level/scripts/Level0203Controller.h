#pragma once
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0203_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(Cog, cog, "Cog021Controller", "Cog021_1")                                                            \
    MANY(Lamp, light, 3, "light#", from("Light021Controller", "Light021_#"))

// Level 0203: the spring drives the cog while it unwinds by itself, half a degree of the cog to a degree of
// the spring; winding it by hand does not. A run that ends with the cog's mark at the blinking light lights
// it; a run that ends anywhere else turns the cog back to its start and puts the lights out. The lights are
// a third of a turn apart, so every run must be wound the same two thirds of a turn.
class Level0203Controller : public LevelScript {
  public:
    Level0203Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0203Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0203Controller, LEVEL0203_GADGETS)

    int stage = 0;           // lights lit
    float cogAngle = 0.0f;   // the mark's angle from its start, degrees
    float springSeen = 0.0f; // the spring's angle last frame
    bool running = false;    // a free run has begun and not yet ended
    int missedRuns = 0;      // for the scripts: runs that ended off the mark
};

} // namespace voltikon::game
