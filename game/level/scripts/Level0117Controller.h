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
    using Row = std::array<Handle<Lamp>, 8>;

    void wireGadgets() override;
    bool applyRule() override;
    void step();

    VOLTIKON_LEVEL_GADGETS(Level0117Controller, LEVEL0117_GADGETS)
    Handle<Lamp> sled11;
    Handle<Lamp> sled12;
    Handle<Lamp> sled13;
    Handle<Lamp> sled14;
    Handle<Lamp> sled15;
    Handle<Lamp> sled16;
    Handle<Lamp> sled17;
    Handle<Lamp> sled18;
    Handle<Lamp> sled21;
    Handle<Lamp> sled22;
    Handle<Lamp> sled23;
    Handle<Lamp> sled24;
    Handle<Lamp> sled25;
    Handle<Lamp> sled26;
    Handle<Lamp> sled27;
    Handle<Lamp> sled28;
    Handle<Lamp> sled31;
    Handle<Lamp> sled32;
    Handle<Lamp> sled33;
    Handle<Lamp> sled34;
    Handle<Lamp> sled35;
    Handle<Lamp> sled36;
    Handle<Lamp> sled37;
    Handle<Lamp> sled38;
    std::array<Row, 3> rows{}; // positions 1 to 8 of rows 1 to 3

    float waitStart = 0.0f;
    int buf1 = 0; // lit lamps still to be fed into row 1, 2, 3
    int buf2 = 0;
    int buf3 = 0;
};

} // namespace voltikon::game
