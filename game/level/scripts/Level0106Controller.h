#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/Meter01Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0106: the meter rises while both buttons are pressed together with both switches on, and sinks
// whenever they are not; full scale solves the level.
class Level0106Controller : public LevelScript {
  public:
    Level0106Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0106Controller>& c);

  private:
    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return led; }

    Lamp* led = nullptr;
    Lamp* sled = nullptr;
    Meter01Controller* meter = nullptr;
    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    ToggleSwitch* switch1 = nullptr;
    ToggleSwitch* switch2 = nullptr;
};

} // namespace voltikon::game
