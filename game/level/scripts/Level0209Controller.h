#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0209_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(ToggleSwitch, clutch, "Knob02Controller", "Knob02_1")                                                \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    ONE(Cog, cog, "Cog022Controller", "Cog022_1")                                                            \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0209: one wheel, two outputs. The knob is a clutch: off, the wheel rolls the counter (a unit a tenth
// of a turn); on, it turns the cog. What is not engaged keeps its value. The stamp takes the machine when the
// counter shows the target's number and the cog's mark stands at its notch; a wrong stamp turns both back
// to 0.
class Level0209Controller : public LevelScript {
  public:
    Level0209Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0209Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0209Controller, LEVEL0209_GADGETS)

    float wheelSeen = 0.0f;   // the wheel's angle last frame
    float counterTurn = 0.0f; // wheel degrees given to the counter
    float cogAngle = 0.0f;    // wheel degrees given to the cog
    bool stampWas = false;    // the stamp's phase last frame
    bool solved = false;
    int wrongStamps = 0; // for the scripts: stamps that turned the machine back
};

} // namespace voltikon::game
