#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0301_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Button0301Controller, channel, 3, "channel#", from("Button0301Controller", "Button0301_#"))         \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0301: three illuminated channel buttons; the headphones go green once all three are lit at once. A
// button counts only once its lamp has lit, a moment after the press.
class Level0301Controller : public LevelScript {
  public:
    Level0301Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0301Controller, LEVEL0301_GADGETS)
};

} // namespace voltikon::game
