#pragma once
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Led04Controller.h"
#include "game/gadgets/Lever01Controller.h"
#include "game/gadgets/Meter01Controller.h"
#include "game/gadgets/Switch01Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0109: the switches must be turned on in the order 3, 1, 2 to power the machine; only then does the
// lever move freely. A bar of ten lamps shows the lever. The meter shows knob and lever together; the knob
// may be turned up only while the lever is high, and each step up costs lever travel.
class Level0109Controller : public LevelScript {
  public:
    Level0109Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0109Controller>& c);

  private:
    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    LedController* mainLamp() const override { return led; }
    void powerSequence();
    void resetPower();
    void barOff();

    Led01Controller* led = nullptr;
    Led03Controller* sled8 = nullptr;
    Led03Controller* sled9 = nullptr;
    Led03Controller* sled10 = nullptr;
    Led03Controller* led03onoff = nullptr; // power lamp
    Led04Controller* sled1 = nullptr;
    Led04Controller* sled2 = nullptr;
    Led04Controller* sled3 = nullptr;
    Led04Controller* sled4 = nullptr;
    Led04Controller* sled5 = nullptr;
    Led04Controller* sled6 = nullptr;
    Led04Controller* sled7 = nullptr;
    Lever01Controller* lever = nullptr;
    Knob01Controller* knob = nullptr;
    Switch01Controller* switch1 = nullptr;
    Switch01Controller* switch2 = nullptr;
    Switch01Controller* switch3 = nullptr;
    Meter01Controller* meter = nullptr;
    std::array<LedController*, 10> bar{}; // sled1 to sled10

    int knobPhase = 0;  // the knob position the level has accepted
    int onoffphase = 0; // progress of the power-on sequence; 3 = powered
};

} // namespace voltikon::game
