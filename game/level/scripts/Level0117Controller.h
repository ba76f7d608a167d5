#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0117: three rows of eight small lamps move their lights on by one position every 0.2 seconds, and
// the last lamp of each row feeds the row's main lamp. The knob picks a row and the button sends a run of six
// lit lamps into it; all three main lamps lit at once solve the level, so the runs must arrive together.
class Level0117Controller : public LevelScript {
  public:
    Level0117Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0117Controller>& c);

  private:
    using Row = std::array<Led03Controller*, 8>;

    void findGadgets() override;
    bool applyRule() override;
    void step();

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Led03Controller* sled11 = nullptr;
    Led03Controller* sled12 = nullptr;
    Led03Controller* sled13 = nullptr;
    Led03Controller* sled14 = nullptr;
    Led03Controller* sled15 = nullptr;
    Led03Controller* sled16 = nullptr;
    Led03Controller* sled17 = nullptr;
    Led03Controller* sled18 = nullptr;
    Led03Controller* sled21 = nullptr;
    Led03Controller* sled22 = nullptr;
    Led03Controller* sled23 = nullptr;
    Led03Controller* sled24 = nullptr;
    Led03Controller* sled25 = nullptr;
    Led03Controller* sled26 = nullptr;
    Led03Controller* sled27 = nullptr;
    Led03Controller* sled28 = nullptr;
    Led03Controller* sled31 = nullptr;
    Led03Controller* sled32 = nullptr;
    Led03Controller* sled33 = nullptr;
    Led03Controller* sled34 = nullptr;
    Led03Controller* sled35 = nullptr;
    Led03Controller* sled36 = nullptr;
    Led03Controller* sled37 = nullptr;
    Led03Controller* sled38 = nullptr;
    Knob01Controller* knob = nullptr;
    Button01Controller* button = nullptr;
    std::array<Row, 3> rows{}; // positions 1 to 8 of rows 1 to 3

    float waitStart = 0.0f;
    int buf1 = 0; // lit lamps still to be fed into row 1, 2, 3
    int buf2 = 0;
    int buf3 = 0;
};

} // namespace voltikon::game
