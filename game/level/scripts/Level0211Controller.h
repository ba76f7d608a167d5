#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

class InputController;

#define LEVEL0211_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lever, lever, "Lever02Controller", "Lever02_1/Handle")                                               \
    ONE(Pipe028Controller, valve, "Pipe028Controller", "Pipe028_1/Handle")                                   \
    ONE(NeedleMeter, meter, "Meter021Controller", "Meter021_1")                                              \
    ONE(NeedleMeter, target, "Meter021Controller", "Meter021_2")                                             \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    MANY(Lamp, light, 3, "light#", from("Light022Controller", "Light022_#"))

// Level 0211: coarse and fine on one needle. The lever moves the meter in big steps (it settles in one of
// four notches, from tick to tick of the scale), the valve in small ones (up to a tick, smoothly). The stamp
// takes the needle when it matches the target meter's within 0.01: three targets in turn; a wrong stamp puts
// the lights out and the target back to the first.
class Level0211Controller : public LevelScript {
  public:
    Level0211Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0211Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0211Controller, LEVEL0211_GADGETS)

    InputController* input = nullptr;
    int stage = 0;         // targets stamped so far
    float sum = 0.0f;      // what the controls add up to
    bool stampWas = false; // the stamp's phase last frame
    int wrongStamps = 0;   // for the scripts: stamps that turned the machine back
};

} // namespace voltikon::game
