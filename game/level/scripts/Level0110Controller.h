#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0110_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Lamp, led, 3, "led#", from("Led01Controller", "Led01_#")) /* lit at 6, 11 and 16 points */          \
    MANY(PushButton, button, 3, "button#", from("Button01Controller", "Button01_#")) /* one a row */         \
    /* rows 1 to 3, positions 1 to 10: eight Led04, then the catch zone of two Led03 */                      \
    GRID(Lamp, rows, 3, 10, "sled##",                                                                        \
         from("Led04Controller", "Led04_##", 8).then("Led03Controller", "Led03_##", 2, 9))                   \
    /* the score display: row k counts points 5k - 4 to 5k */                                                \
    GRID(Lamp, slede, 3, 5, "slede", from("Led03Controller", "Led03_c##"))

// Level 0110: lights enter three rows of ten lamps at random and run to the end. A row's button catches a
// light on its last two lamps for a point; a light that runs off the end costs one. Sixteen points solve the
// level; the rows speed up at 6 and at 11 points.
class Level0110Controller : public LevelScript {
  public:
    Level0110Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0110Controller>& c);

  private:
    using Row = std::array<Handle<Lamp>, 10>; // positions 1 to 10

    bool applyRule() override;
    void lightStep();
    void catchIn(const Handle<PushButton>& press, const Row& row);

    VOLTIKON_LEVEL_GADGETS(Level0110Controller, LEVEL0110_GADGETS)
    int score = 0;
    float speed = 0.0f;     // sixtieths of a second between light steps, set every frame from the score
    float waitStart = 0.0f; // time of the last light step
};

} // namespace voltikon::game
