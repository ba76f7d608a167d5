#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0314_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(EQ03Controller, faderA, "EQ0301Controller", "EQ0301_1/Track/Fader")                                  \
    ONE(EQ03Controller, faderB, "EQ0302Controller", "EQ0302_1/Track/Fader")                                  \
    ONE(Switch03Controller, routeA, "Switch0301Controller", "Switch0301_1")                                  \
    ONE(Switch03Controller, routeB, "Switch0302Controller", "Switch0302_1")                                  \
    ONE(Knob03Controller, master, "Knob0304Controller", "Knob0304_1")                                        \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, phones, 4, "phones#", from("Led03022Controller", "Led03022_#"))                               \
    MANY(Lamp, tally, 2, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0314: the cue mix. Each fader's switch sends it to the room (on, its lever towards the meter) or to
// the headphones (off, as both start). The room is the VU meter: the faders sent there times the master knob;
// the headphones are the four amber lamps, a lamp a quarter of the faders sent there. The amber lamps that
// differ from the asked number blink. The needle in the mix's band with no amber lamp blinking, every control
// at rest, for 1 s lights a tally lamp; the first mix asks two lamps and the lower band, the second none and
// the upper band, which takes both faders.
class Level0314Controller : public LevelScript {
  public:
    Level0314Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0314Controller>& c);

    struct Mix {
        float low, high; // the band on the meter
        int lamps;       // amber lamps asked
    };
    static constexpr std::array<Mix, 2> kMixes = {{{0.3f, 0.45f, 2}, {0.7f, 0.85f, 0}}};
    static constexpr float kFullMaster = 270.0f;
    static constexpr float kRoomGain = 0.5f; // one fader alone fills half the meter
    static constexpr float kHold = 1.0f;
    static constexpr float kBlink = 0.5f; // seconds a blink, half of it lit

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0314Controller, LEVEL0314_GADGETS)
    bool placed = false;
    int done = 0;
    int heard = 0;     // amber lamps the headphones get
    float room = 0.0f; // what the meter is asked to show
    float held = 0.0f; // seconds the mix has been right
    float blinkTime = 0.0f;
};

} // namespace voltikon::game
