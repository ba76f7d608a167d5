#pragma once
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Switch01Controller.h"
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

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Knob01Controller* knob1 = nullptr;
    Knob01Controller* knob2 = nullptr;
    Knob01Controller* knob3 = nullptr;
    Switch01Controller* switch1 = nullptr;
    Switch01Controller* switch2 = nullptr;
    Switch01Controller* switch3 = nullptr;
};

} // namespace voltikon::game
