#pragma once
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0307_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Button0303Controller, channel, 3, "channel#", from("Button0303Controller", "Button0303_#"))         \
    MANY(Switch03Controller, arm, 3, "arm#", from("Switch030#Controller", "Switch030#_1"))                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0307: each green channel button is armed by one switch, as the crossed lines on the desk show, and
// takes a press only while its switch is the only one on; an unarmed button shows the press and springs back,
// and that puts every lens out. The lenses must light from the left; all three lit solve the level.
class Level0307Controller : public LevelScript {
  public:
    Level0307Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0307Controller>& c);

    // The switch that arms each button: switch 2 the first, 3 the second, 1 the third.
    static constexpr std::array<int, 3> kArmedBy = {1, 2, 0};

  private:
    bool applyRule() override;
    void allOff();

    VOLTIKON_LEVEL_GADGETS(Level0307Controller, LEVEL0307_GADGETS)
    std::array<bool, 3> springing{}; // each button's spring-back last frame
    int lit = 0;                     // lenses lit from the left
};

} // namespace voltikon::game
