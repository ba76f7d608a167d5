#pragma once
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led02Controller.h"
#include "game/gadgets/Lever01Controller.h"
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
    Led02Controller* led1 = nullptr; // row 0: too low
    Led01Controller* led2 = nullptr; // row 0: in the window
    Led02Controller* led3 = nullptr; // row 0: too high
    Led02Controller* led4 = nullptr; // row 1
    Led01Controller* led5 = nullptr;
    Led02Controller* led6 = nullptr;
    Led02Controller* led7 = nullptr; // row 2
    Led01Controller* led8 = nullptr;
    Led02Controller* led9 = nullptr;

    // Seconds the three window lamps must be lit together; never reset, so stretches add up.
    float endwait = 0.5f;
};

} // namespace voltikon::game
