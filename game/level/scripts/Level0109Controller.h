#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0109_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led, "Led01Controller", "Led01_1")                                                             \
    ONE(Lamp, led03onoff, "Led03Controller", "Led03onoff") /* power lamp */                                  \
    /* the lever's bar, from the bottom: seven Led04, then three Led03 */                                    \
    MANY(Lamp, bar, 10, "sled#",                                                                             \
         from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 3))                        \
    ONE(Lever, lever, "Lever01Controller", "Lever01_1/Lever01/Handle")                                       \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")                                              \
    ONE(ToggleSwitch, switch1, "Switch01Controller", "Switch01_1")                                           \
    ONE(ToggleSwitch, switch2, "Switch01Controller", "Switch01_2")                                           \
    ONE(ToggleSwitch, switch3, "Switch01Controller", "Switch01_3")                                           \
    ONE(NeedleMeter, meter, "Meter01Controller", "Meter01_1")

// Level 0109: the switches must be turned on in the order 3, 1, 2 to power the machine; only then does the
// lever move freely. A bar of ten lamps shows the lever. The meter shows knob and lever together; the knob
// may be turned up only while the lever is high, and each step up costs lever travel.
class Level0109Controller : public LevelScript {
  public:
    Level0109Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0109Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return led.get(); }
    void powerSequence();
    void resetPower();
    void barOff();

    VOLTIKON_LEVEL_GADGETS(Level0109Controller, LEVEL0109_GADGETS)

    int knobPhase = 0;  // the knob position the level has accepted
    int onoffphase = 0; // progress of the power-on sequence; 3 = powered
};

} // namespace voltikon::game
