#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Meter01Controller.h"
#include "game/gadgets/Switch02Controller.h"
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
    LedController* mainLamp() const override { return led; }

    Led01Controller* led = nullptr;
    Led03Controller* sled = nullptr;
    Meter01Controller* meter = nullptr;
    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Switch02Controller* switch1 = nullptr;
    Switch02Controller* switch2 = nullptr;
};

} // namespace voltikon::game
