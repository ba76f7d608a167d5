#pragma once
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0310_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Button0305Controller, key, "Button0305Controller", "Button0305_1")                                   \
    MANY(Switch03Controller, route, 3, "route#", from("Switch030#Controller", "Switch030#_1"))               \
    MANY(Lamp, cue, 4, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    MANY(Lamp, speaker, 2, "speaker#", from("Led0302Controller", "Led0302_#", 2, 4))                         \
    MANY(Lamp, tally, 3, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0310: the talkback. A touch-down on the hold key sends one burst of 1 s along the routes the three
// switches set at that moment (headphones, speaker A, speaker B); the amber lamps show it passing. A burst
// that reaches a speaker lights that speaker's red lamp and puts the tally out; one that reaches only the
// headphones lights the next tally lamp. After every tally lamp the two speaker switches swap their meaning
// (on sends to the speaker, then on cuts it, then on sends again), so the switch state that was right is
// wrong next time. Three tally lamps solve.
class Level0310Controller : public LevelScript {
  public:
    Level0310Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0310Controller>& c);

    static constexpr float kBurst = 1.0f;

  private:
    bool applyRule() override;
    bool routeOn(int i) const;

    VOLTIKON_LEVEL_GADGETS(Level0310Controller, LEVEL0310_GADGETS)
    int done = 0;               // tally lamps lit
    float burst = -1.0f;        // seconds of the running burst, or -1 without one
    std::array<bool, 3> sent{}; // the routes taken at the burst's touch-down
    bool wasHeld = false;
};

} // namespace voltikon::game
