#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0114_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Lamp, sled, "Led03Controller", "Led03_1") /* the loading lamp */                                     \
    ONE(ToggleSwitch, switch1, "Switch02Controller", "Switch02_1")                                           \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")

// Level 0114: every knob position has to load first. After a knob turn the small lamp blinks and then stays
// lit; the switch turned on after that lights the main lamp of the knob's position. Turned on while the lamp
// still blinks, the switch holds the loading at its start until it is turned off again.
class Level0114Controller : public LevelScript {
  public:
    Level0114Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0114Controller>& c);

  private:
    bool applyRule() override;
    Lamp& positionLamp() const;

    VOLTIKON_LEVEL_GADGETS(Level0114Controller, LEVEL0114_GADGETS)

    int loading = 0;        // lamp toggles still to come; 0 = ready
    int prevKnobPhase = -1; // so that the first frame counts as a knob turn
    float flashStart = 0.0f;
    float flashTime = 0.35f;
};

} // namespace voltikon::game
