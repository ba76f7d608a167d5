/*
 * Declares a level script for one button and one lamp, with the button deciding the result and the
 * lamp handed out as the main one.
 */
#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// The class and its source file both expand this list, so they cannot name different gadgets.
#define LEVEL0101_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(PushButton, button, "Button01Controller", "Button01_1")                                              \
    ONE(Lamp, led, "Led01Controller", "Led01_1")

// Level 0101: one button lights one lamp.
class Level0101Controller : public LevelScript {
  public:
    Level0101Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

  private:
    bool applyRule() override;
    Lamp* mainLamp() const override { return led.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0101Controller, LEVEL0101_GADGETS)
};

} // namespace voltikon::game
