#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"
#include "game/level/scripts/SequenceDisplay.h"

#include <array>

namespace voltikon::game {

#define LEVEL0112_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Lamp, led, 3, "led#", from("Led01Controller", "Led01_#"))   /* one a knob position */               \
    MANY(Lamp, sled, 3, "sled#", from("Led03Controller", "Led03_#")) /* the sequence lamps */                \
    MANY(PushButton, button, 3, "button#",                                                                   \
         from("Button01Controller", "Button01_#")) /* button k for lamp k */                                 \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")

// Level 0112: the knob selects one of three lamp sequences, which the three small lamps play over and over;
// the player repeats it on the three buttons (button k for lamp k). Each sequence repeated lights the main
// lamp of its knob position; all three solve the level.
class Level0112Controller : public LevelScript {
  public:
    Level0112Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0112Controller>& c);

  private:
    bool applyRule() override;
    void answer(int pressed);
    bool* doneFlag(int position);
    void lampsOff();

    VOLTIKON_LEVEL_GADGETS(Level0112Controller, LEVEL0112_GADGETS)

    int levelPhase = 0; // correct presses of the current sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    bool level1done = false;
    bool level2done = false;
    bool level3done = false;
    int knobPrevPhase = 0;
};

} // namespace voltikon::game
