#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0205_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(Cog, large, "Cog021Controller", "Cog021_1")                                                          \
    ONE(Cog, middle, "Cog022Controller", "Cog022_1")                                                         \
    ONE(Cog, small, "Cog023Controller", "Cog023_1")                                                          \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    MANY(Lamp, light, 2, "light#", from("Light021Controller", "Light021_#"))

// Level 0205: the wheel drives a train of three cogs, the large one at a quarter of its turn, the middle one
// backwards at half and the small one at one and a half. Each cog's mark must point at its notch; they do so
// together at one angle of the wheel only. The stamp then engages the train and lights a light, and the
// cogs are set anew for a second line-up; a stamp out of line puts the lights out and turns the wheel home.
class Level0205Controller : public LevelScript {
  public:
    Level0205Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0205Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    bool inLine() const;

    VOLTIKON_LEVEL_GADGETS(Level0205Controller, LEVEL0205_GADGETS)

    int stage = 0;         // line-ups engaged so far
    bool stampWas = false; // the stamp's phase last frame
    int wrongStamps = 0;   // for the scripts: stamps out of line
};

} // namespace voltikon::game
