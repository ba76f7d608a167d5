#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0104_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")                                              \
    ONE(Lever, lever, "Lever01Controller", "Lever01_1/Lever01/Handle")                                       \
    ONE(Lamp, led1, "Led02Controller", "Led02_1") /* row 0: too low */                                       \
    ONE(Lamp, led2, "Led01Controller", "Led01_1") /* row 0: in the window */                                 \
    ONE(Lamp, led3, "Led02Controller", "Led02_2") /* row 0: too high */                                      \
    ONE(Lamp, led4, "Led02Controller", "Led02_3") /* row 1 */                                                \
    ONE(Lamp, led5, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led6, "Led02Controller", "Led02_4")                                                            \
    ONE(Lamp, led7, "Led02Controller", "Led02_5") /* row 2 */                                                \
    ONE(Lamp, led8, "Led01Controller", "Led01_3")                                                            \
    ONE(Lamp, led9, "Led02Controller", "Led02_6")

// Level 0104: the knob selects one of three rows of lamps and the lever must be set into that row's window;
// the three window lamps must then stay lit together for half a second in all.
class Level0104Controller : public LevelScript {
  public:
    Level0104Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0104Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0104Controller, LEVEL0104_GADGETS)

    // Seconds the three window lamps must be lit together; never reset, so stretches add up.
    float endwait = 0.5f;
};

} // namespace voltikon::game
