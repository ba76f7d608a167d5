#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0117_GADGETS(ONE, MANY)                                                                         \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")                                              \
    ONE(PushButton, button, "Button01Controller", "Button01_1")

// Level 0117: three rows of eight small lamps move their lights on by one position every 0.2 seconds, and
// the last lamp of each row feeds the row's main lamp. The knob picks a row and the button sends a run of six
// lit lamps into it; all three main lamps lit at once solve the level, so the runs must arrive together.
class Level0117Controller : public LevelScript {
  public:
    Level0117Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0117Controller>& c);

  private:
    using Row = std::array<Lamp*, 8>;

    void wireGadgets() override;
    bool applyRule() override;
    void step();

    VOLTIKON_LEVEL_GADGETS(Level0117Controller, LEVEL0117_GADGETS)
    Lamp* sled11 = nullptr;
    Lamp* sled12 = nullptr;
    Lamp* sled13 = nullptr;
    Lamp* sled14 = nullptr;
    Lamp* sled15 = nullptr;
    Lamp* sled16 = nullptr;
    Lamp* sled17 = nullptr;
    Lamp* sled18 = nullptr;
    Lamp* sled21 = nullptr;
    Lamp* sled22 = nullptr;
    Lamp* sled23 = nullptr;
    Lamp* sled24 = nullptr;
    Lamp* sled25 = nullptr;
    Lamp* sled26 = nullptr;
    Lamp* sled27 = nullptr;
    Lamp* sled28 = nullptr;
    Lamp* sled31 = nullptr;
    Lamp* sled32 = nullptr;
    Lamp* sled33 = nullptr;
    Lamp* sled34 = nullptr;
    Lamp* sled35 = nullptr;
    Lamp* sled36 = nullptr;
    Lamp* sled37 = nullptr;
    Lamp* sled38 = nullptr;
    std::array<Row, 3> rows{}; // positions 1 to 8 of rows 1 to 3

    float waitStart = 0.0f;
    int buf1 = 0; // lit lamps still to be fed into row 1, 2, 3
    int buf2 = 0;
    int buf3 = 0;
};

} // namespace voltikon::game
