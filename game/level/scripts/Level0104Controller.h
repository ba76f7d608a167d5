#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever01Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0104: the knob selects one of three rows of lamps and the lever must be set into that row's window;
// the three window lamps must then stay lit together for half a second in all.
class Level0104Controller : public LevelScript {
  public:
    Level0104Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0104Controller>& c);

  private:
    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;

    Knob01Controller* knob = nullptr;
    Lever01Controller* lever = nullptr;
    Lamp* led1 = nullptr; // row 0: too low
    Lamp* led2 = nullptr; // row 0: in the window
    Lamp* led3 = nullptr; // row 0: too high
    Lamp* led4 = nullptr; // row 1
    Lamp* led5 = nullptr;
    Lamp* led6 = nullptr;
    Lamp* led7 = nullptr; // row 2
    Lamp* led8 = nullptr;
    Lamp* led9 = nullptr;

    // Seconds the three window lamps must be lit together; never reset, so stretches add up.
    float endwait = 0.5f;
};

} // namespace voltikon::game
