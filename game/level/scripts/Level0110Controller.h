#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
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
    using Row = std::array<Lamp*, 10>; // positions 1 to 10

    void findGadgets() override;
    bool applyRule() override;
    void lightStep();
    void catchIn(PushButton* button, const Row& row);

    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    PushButton* button3 = nullptr;
    Lamp* sled11 = nullptr;
    Lamp* sled12 = nullptr;
    Lamp* sled13 = nullptr;
    Lamp* sled14 = nullptr;
    Lamp* sled15 = nullptr;
    Lamp* sled16 = nullptr;
    Lamp* sled17 = nullptr;
    Lamp* sled18 = nullptr;
    Lamp* sled19 = nullptr;
    Lamp* sled110 = nullptr;
    Lamp* sled21 = nullptr;
    Lamp* sled22 = nullptr;
    Lamp* sled23 = nullptr;
    Lamp* sled24 = nullptr;
    Lamp* sled25 = nullptr;
    Lamp* sled26 = nullptr;
    Lamp* sled27 = nullptr;
    Lamp* sled28 = nullptr;
    Lamp* sled29 = nullptr;
    Lamp* sled210 = nullptr;
    Lamp* sled31 = nullptr;
    Lamp* sled32 = nullptr;
    Lamp* sled33 = nullptr;
    Lamp* sled34 = nullptr;
    Lamp* sled35 = nullptr;
    Lamp* sled36 = nullptr;
    Lamp* sled37 = nullptr;
    Lamp* sled38 = nullptr;
    Lamp* sled39 = nullptr;
    Lamp* sled310 = nullptr;
    std::array<Row, 3> rows{};

    std::array<Lamp*, 15> slede{}; // score display, points 1 to 15
    int score = 0;
    float speed = 0.0f;     // sixtieths of a second between light steps, set every frame from the score
    float waitStart = 0.0f; // time of the last light step
};

} // namespace voltikon::game
