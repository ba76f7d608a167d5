#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0117_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Lamp, led, 3, "led#", from("Led01Controller", "Led01_#")) /* the main lamps of rows 1 to 3 */       \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")                                              \
    ONE(PushButton, button, "Button01Controller", "Button01_1")                                              \
    GRID(Lamp, rows, 3, 8, "sled##",                                                                         \
         from("Led03Controller", "Led03_#_#")) /* positions 1 to 8 of rows 1 to 3 */

// Level 0117: three rows of eight small lamps move their lights on by one position every 0.2 seconds, and
// the last lamp of each row feeds the row's main lamp. The knob picks a row and the button sends a run of six
// lit lamps into it; all three main lamps lit at once solve the level, so the runs must arrive together.
class Level0117Controller : public LevelScript {
  public:
    Level0117Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0117Controller>& c);

  private:
    using Row = std::array<Handle<Lamp>, 8>;

    bool applyRule() override;
    void step();
    int& feed(std::size_t row);

    VOLTIKON_LEVEL_GADGETS(Level0117Controller, LEVEL0117_GADGETS)

    float waitStart = 0.0f;
    int buf1 = 0; // lit lamps still to be fed into row 1, 2, 3
    int buf2 = 0;
    int buf3 = 0;
};

} // namespace voltikon::game
