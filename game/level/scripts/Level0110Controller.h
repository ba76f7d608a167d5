#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Led04Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0110: lights enter three rows of ten lamps at random and run to the end. A row's button catches a
// light on its last two lamps for a point; a light that runs off the end costs one. Sixteen points solve the
// level; the rows speed up at 6 and at 11 points.
class Level0110Controller : public LevelScript {
  public:
    Level0110Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0110Controller>& c);

  private:
    using Row = std::array<LedController*, 10>; // positions 1 to 10

    void findGadgets() override;
    bool applyRule() override;
    void lightStep();
    void catchIn(Button01Controller* button, const Row& row);

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Button01Controller* button3 = nullptr;
    Led04Controller* sled11 = nullptr;
    Led04Controller* sled12 = nullptr;
    Led04Controller* sled13 = nullptr;
    Led04Controller* sled14 = nullptr;
    Led04Controller* sled15 = nullptr;
    Led04Controller* sled16 = nullptr;
    Led04Controller* sled17 = nullptr;
    Led04Controller* sled18 = nullptr;
    Led03Controller* sled19 = nullptr;
    Led03Controller* sled110 = nullptr;
    Led04Controller* sled21 = nullptr;
    Led04Controller* sled22 = nullptr;
    Led04Controller* sled23 = nullptr;
    Led04Controller* sled24 = nullptr;
    Led04Controller* sled25 = nullptr;
    Led04Controller* sled26 = nullptr;
    Led04Controller* sled27 = nullptr;
    Led04Controller* sled28 = nullptr;
    Led03Controller* sled29 = nullptr;
    Led03Controller* sled210 = nullptr;
    Led04Controller* sled31 = nullptr;
    Led04Controller* sled32 = nullptr;
    Led04Controller* sled33 = nullptr;
    Led04Controller* sled34 = nullptr;
    Led04Controller* sled35 = nullptr;
    Led04Controller* sled36 = nullptr;
    Led04Controller* sled37 = nullptr;
    Led04Controller* sled38 = nullptr;
    Led03Controller* sled39 = nullptr;
    Led03Controller* sled310 = nullptr;
    std::array<Row, 3> rows{};

    std::array<Led03Controller*, 15> slede{}; // score display, points 1 to 15
    int score = 0;
    float speed = 0.0f;     // sixtieths of a second between light steps, set every frame from the score
    float waitStart = 0.0f; // time of the last light step
};

} // namespace voltikon::game
