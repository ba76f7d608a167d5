#pragma once
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0306_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(EQ03Controller, faderA, "EQ0302Controller", "EQ0302_1/Track/Fader")                                  \
    ONE(EQ03Controller, faderB, "EQ0301Controller", "EQ0301_1/Track/Fader")                                  \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, tally, 2, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0306: a crossfade. The VU meter shows the mean of the two faders and must stay in its green band
// while the long fader goes from the top to the bottom and the short one from the bottom to the top; done, a
// tally lamp lights, and the same back lights the second. Leaving the band puts the tally out and the desk
// slides both faders back to the start, locked until they arrive.
class Level0306Controller : public LevelScript {
  public:
    Level0306Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0306Controller>& c);

    static constexpr float kLow = 0.4f; // the band on the meter
    static constexpr float kHigh = 0.6f;
    static constexpr float kEnd = 0.1f; // how near its end a fader counts as there

  private:
    bool applyRule() override;
    void sendBack();

    VOLTIKON_LEVEL_GADGETS(Level0306Controller, LEVEL0306_GADGETS)
    bool placed = false;
    bool sliding = false; // the desk is sliding the faders back
    int done = 0;         // crossfades made
    float mix = 0.5f;
};

} // namespace voltikon::game
