#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0116_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(ToggleSwitch, switch1, "Switch01Controller", "Switch01_1") /* worth 8 */                             \
    ONE(ToggleSwitch, switch2, "Switch01Controller", "Switch01_2") /* worth 4 */                             \
    ONE(ToggleSwitch, switch3, "Switch01Controller", "Switch01_3") /* worth 2 */                             \
    ONE(ToggleSwitch, switch4, "Switch01Controller", "Switch01_4") /* worth 1 */                             \
    /* lamp j of segment s: 1 top, 2 middle, 3 bottom, 4 upper left, 5 upper right, 6 lower left, */         \
    /* 7 lower right */                                                                                      \
    GRID(Lamp, segments, 7, 3, "sled##", from("Led03Controller", "Led03_#_#"))

// Level 0116: a seven-segment digit of 21 small lamps shows a number after a short run of random digits; the
// player sets it on four switches worth 8, 4, 2 and 1. Three different numbers, each lighting a main lamp,
// solve the level.
class Level0116Controller : public LevelScript {
  public:
    Level0116Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0116Controller>& c);

  private:
    bool applyRule() override;
    // Draws the digit x (0 to 9) on the display; any other x leaves it dark.
    void show(int x);
    int switchValue() const;

    VOLTIKON_LEVEL_GADGETS(Level0116Controller, LEVEL0116_GADGETS)

    int level = 0;     // numbers entered so far
    int number = 0;    // the number to be entered now
    int exnumber1 = 0; // the numbers of the first two stages, never drawn again
    int exnumber2 = 0;
    int intro = 0; // random digits shown so far in this intro
    int phase = 0; // 0 choose, 1 intro, 2 show, 3 answer
    float waitStart = 0.0f;
    bool clear = false; // the switches are due to flip back off
    float clearStart = 0.0f;
};

} // namespace voltikon::game
