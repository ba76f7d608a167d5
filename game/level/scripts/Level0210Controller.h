#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0210_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    MANY(Lamp, light, 3, "light#", from("Light021Controller", "Light021_#"))

// Level 0210: the spring as a measured drive. The counter counts the spring's free run, a unit a tenth of a
// turn, on from the last number stamped; winding by hand counts nothing. A run that carries the counter past
// the target's number is lost (the counter rolls back to the last number stamped); one that stops short is
// counted on by the next. The stamp takes the counter at rest at the target's number: three numbers, 17, 33
// and 50. A stamp at any other number, or while the spring runs or the counter rolls, puts the lights out and
// everything back to the start.
class Level0210Controller : public LevelScript {
  public:
    Level0210Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0210Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0210Controller, LEVEL0210_GADGETS)

    int stage = 0;           // numbers stamped so far
    float base = 0.0f;       // the last number stamped
    float counted = 0.0f;    // spring degrees run free since then
    float springSeen = 0.0f; // the spring's angle last frame
    bool spoiled = false;    // this run overshot: it counts no more until the spring stands
    bool stampWas = false;   // the stamp's phase last frame
    int overshoots = 0;      // for the scripts: runs that went past the number
    int wrongStamps = 0;     // for the scripts: stamps that turned the machine back
};

} // namespace voltikon::game
