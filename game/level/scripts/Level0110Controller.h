#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0110_GADGETS(ONE, MANY)                                                                         \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(PushButton, button3, "Button01Controller", "Button01_3")                                             \
    ONE(Lamp, sled11, "Led04Controller", "Led04_11")                                                         \
    ONE(Lamp, sled12, "Led04Controller", "Led04_12")                                                         \
    ONE(Lamp, sled13, "Led04Controller", "Led04_13")                                                         \
    ONE(Lamp, sled14, "Led04Controller", "Led04_14")                                                         \
    ONE(Lamp, sled15, "Led04Controller", "Led04_15")                                                         \
    ONE(Lamp, sled16, "Led04Controller", "Led04_16")                                                         \
    ONE(Lamp, sled17, "Led04Controller", "Led04_17")                                                         \
    ONE(Lamp, sled18, "Led04Controller", "Led04_18")                                                         \
    ONE(Lamp, sled19, "Led03Controller", "Led03_19")                                                         \
    ONE(Lamp, sled110, "Led03Controller", "Led03_110")                                                       \
    ONE(Lamp, sled21, "Led04Controller", "Led04_21")                                                         \
    ONE(Lamp, sled22, "Led04Controller", "Led04_22")                                                         \
    ONE(Lamp, sled23, "Led04Controller", "Led04_23")                                                         \
    ONE(Lamp, sled24, "Led04Controller", "Led04_24")                                                         \
    ONE(Lamp, sled25, "Led04Controller", "Led04_25")                                                         \
    ONE(Lamp, sled26, "Led04Controller", "Led04_26")                                                         \
    ONE(Lamp, sled27, "Led04Controller", "Led04_27")                                                         \
    ONE(Lamp, sled28, "Led04Controller", "Led04_28")                                                         \
    ONE(Lamp, sled29, "Led03Controller", "Led03_29")                                                         \
    ONE(Lamp, sled210, "Led03Controller", "Led03_210")                                                       \
    ONE(Lamp, sled31, "Led04Controller", "Led04_31")                                                         \
    ONE(Lamp, sled32, "Led04Controller", "Led04_32")                                                         \
    ONE(Lamp, sled33, "Led04Controller", "Led04_33")                                                         \
    ONE(Lamp, sled34, "Led04Controller", "Led04_34")                                                         \
    ONE(Lamp, sled35, "Led04Controller", "Led04_35")                                                         \
    ONE(Lamp, sled36, "Led04Controller", "Led04_36")                                                         \
    ONE(Lamp, sled37, "Led04Controller", "Led04_37")                                                         \
    ONE(Lamp, sled38, "Led04Controller", "Led04_38")                                                         \
    ONE(Lamp, sled39, "Led03Controller", "Led03_39")                                                         \
    ONE(Lamp, sled310, "Led03Controller", "Led03_310")

// Level 0110: lights enter three rows of ten lamps at random and run to the end. A row's button catches a
// light on its last two lamps for a point; a light that runs off the end costs one. Sixteen points solve the
// level; the rows speed up at 6 and at 11 points.
class Level0110Controller : public LevelScript {
  public:
    Level0110Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0110Controller>& c);

  private:
    using Row = std::array<Handle<Lamp>, 10>; // positions 1 to 10

    void wireGadgets() override;
    bool applyRule() override;
    void lightStep();
    void catchIn(const Handle<PushButton>& button, const Row& row);

    VOLTIKON_LEVEL_GADGETS(Level0110Controller, LEVEL0110_GADGETS)
    std::array<Row, 3> rows{};

    std::array<Handle<Lamp>, 15> slede{}; // score display, points 1 to 15
    int score = 0;
    float speed = 0.0f;     // sixtieths of a second between light steps, set every frame from the score
    float waitStart = 0.0f; // time of the last light step
};

} // namespace voltikon::game
