#pragma once
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Switch01Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0116: a seven-segment digit of 21 small lamps shows a number after a short run of random digits; the
// player sets it on four switches worth 8, 4, 2 and 1. Three different numbers, each lighting a main lamp,
// solve the level.
class Level0116Controller : public LevelScript {
  public:
    Level0116Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0116Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    // Draws the digit x (0 to 9) on the display; any other x leaves it dark.
    void show(int x);
    int switchValue() const;

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    // Lamp j of segment s is sled<s><j>: 1 top, 2 middle, 3 bottom, 4 upper left, 5 upper right,
    // 6 lower left, 7 lower right.
    Led03Controller* sled11 = nullptr;
    Led03Controller* sled12 = nullptr;
    Led03Controller* sled13 = nullptr;
    Led03Controller* sled21 = nullptr;
    Led03Controller* sled22 = nullptr;
    Led03Controller* sled23 = nullptr;
    Led03Controller* sled31 = nullptr;
    Led03Controller* sled32 = nullptr;
    Led03Controller* sled33 = nullptr;
    Led03Controller* sled41 = nullptr;
    Led03Controller* sled42 = nullptr;
    Led03Controller* sled43 = nullptr;
    Led03Controller* sled51 = nullptr;
    Led03Controller* sled52 = nullptr;
    Led03Controller* sled53 = nullptr;
    Led03Controller* sled61 = nullptr;
    Led03Controller* sled62 = nullptr;
    Led03Controller* sled63 = nullptr;
    Led03Controller* sled71 = nullptr;
    Led03Controller* sled72 = nullptr;
    Led03Controller* sled73 = nullptr;
    Switch01Controller* switch1 = nullptr; // worth 8
    Switch01Controller* switch2 = nullptr; // worth 4
    Switch01Controller* switch3 = nullptr; // worth 2
    Switch01Controller* switch4 = nullptr; // worth 1
    std::array<std::array<Led03Controller*, 3>, 7> segments{};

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
