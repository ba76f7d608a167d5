#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Lever01Controller.h"
#include "game/gadgets/meters/Meter01Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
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
    Lamp* mainLamp() const override { return led; }
    void powerSequence();
    void resetPower();
    void barOff();

    Lamp* led = nullptr;
    Lamp* sled8 = nullptr;
    Lamp* sled9 = nullptr;
    Lamp* sled10 = nullptr;
    Lamp* led03onoff = nullptr; // power lamp
    Lamp* sled1 = nullptr;
    Lamp* sled2 = nullptr;
    Lamp* sled3 = nullptr;
    Lamp* sled4 = nullptr;
    Lamp* sled5 = nullptr;
    Lamp* sled6 = nullptr;
    Lamp* sled7 = nullptr;
    Lever01Controller* lever = nullptr;
    Knob01Controller* knob = nullptr;
    ToggleSwitch* switch1 = nullptr;
    ToggleSwitch* switch2 = nullptr;
    ToggleSwitch* switch3 = nullptr;
    Meter01Controller* meter = nullptr;
    std::array<Lamp*, 10> bar{}; // sled1 to sled10

    int knobPhase = 0;  // the knob position the level has accepted
    int onoffphase = 0; // progress of the power-on sequence; 3 = powered
};

} // namespace voltikon::game
