#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0115: each main lamp lights while the three knobs show its own combination and its switch is off;
// turning its switch on holds the lamp as it is, lit or dark, whatever the knobs do. All three lamps lit and
// all three switches on solve the level.
class Level0115Controller : public LevelScript {
  public:
    Level0115Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0115Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;

    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    Knob01Controller* knob1 = nullptr;
    Knob01Controller* knob2 = nullptr;
    Knob01Controller* knob3 = nullptr;
    ToggleSwitch* switch1 = nullptr;
    ToggleSwitch* switch2 = nullptr;
    ToggleSwitch* switch3 = nullptr;
};

} // namespace voltikon::game
