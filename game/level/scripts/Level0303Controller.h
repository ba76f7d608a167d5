#pragma once
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0303_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Button0305Controller, key, "Button0305Controller", "Button0305_1")                                   \
    MANY(Lamp, length, 6, "length#", from("Led0302Controller", "Led0302_#"))                                 \
    MANY(Lamp, cue, 6, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    MANY(Lamp, tally, 3, "tally#", from("Led0302Controller", "Led0302_#", 3, 7))                             \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0303: while the key is held the row of six red lamps lights one by one; the amber cue over the row
// marks how many. Letting go with exactly that many lit lights a tally lamp and moves the cue (4, then 2,
// then 5); letting go at any other count, a tap included, puts the tally out.
class Level0303Controller : public LevelScript {
  public:
    Level0303Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0303Controller>& c);

    static constexpr float kStep = 0.4f;
    static constexpr std::array<int, 3> kLengths = {4, 2, 5};

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void showCue();

    VOLTIKON_LEVEL_GADGETS(Level0303Controller, LEVEL0303_GADGETS)
    int done = 0;      // notes held right in a row
    float held = 0.0f; // seconds the key has been held this time
    bool holding = false;
    int lit = 0; // length lamps lit
};

} // namespace voltikon::game
