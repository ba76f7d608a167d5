#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"
#include "game/level/scripts/SequenceDisplay.h"

#include <array>

namespace voltikon::game {

#define LEVEL0113_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Lamp, led, 4, "led#", from("Led01Controller", "Led01_#"))   /* one a stage */                       \
    MANY(Lamp, sled, 9, "sled#", from("Led03Controller", "Led03_#")) /* lamp k at index k - 1 */             \
    MANY(PushButton, button, 9, "button#", from("Button01Controller", "Button01_#"))

// Level 0113: a memory game in four stages on a 3 by 3 grid of small lamps, each with its button. The lamps
// play the stage's sequence over and over; repeating it on the buttons lights the stage's main lamp and the
// next, longer sequence begins. The fourth stage solves the level.
class Level0113Controller : public LevelScript {
  public:
    Level0113Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0113Controller>& c);

  private:
    bool applyRule() override;
    void answer(int pressed);

    VOLTIKON_LEVEL_GADGETS(Level0113Controller, LEVEL0113_GADGETS)

    int levelPhase = 0; // correct presses of the current stage's sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    int levelDone = 0;  // stages done, 0 to 3; stays 3 once the fourth is done
};

} // namespace voltikon::game
