#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0102_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(ToggleSwitch, switch1, "Switch02Controller", "Switch02_1")                                           \
    ONE(ToggleSwitch, switch2, "Switch02Controller", "Switch02_2")

// Level 0102: two buttons, each enabled by its own switch, must be pressed together. A button is pressed only
// while its press clip plays, so in practice the two presses come from two fingers.
class Level0102Controller : public LevelScript {
  public:
    Level0102Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0102Controller, LEVEL0102_GADGETS)
};

} // namespace voltikon::game
