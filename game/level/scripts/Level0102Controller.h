#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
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

    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    ToggleSwitch* switch1 = nullptr;
    ToggleSwitch* switch2 = nullptr;
};

} // namespace voltikon::game
