#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Switch02Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0102: two buttons, each enabled by its own switch, must be pressed together. A button is pressed only
// while its press clip plays, so in practice the two presses come from two fingers.
class Level0102Controller : public LevelScript {
  public:
    Level0102Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0102Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;

    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Switch02Controller* switch1 = nullptr;
    Switch02Controller* switch2 = nullptr;
};

} // namespace voltikon::game
