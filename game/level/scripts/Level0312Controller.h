#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0312_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Knob03Controller, input, "Knob0303Controller", "Knob0303_1")                                         \
    ONE(EQ03Controller, fader, "EQ0302Controller", "EQ0302_1/Track/Fader")                                   \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, tally, 8, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0312: riding the fader. The desk turns the input knob by itself, leg after leg, and the meter shows
// the input times the fader; the fader must ride against the knob to keep the needle in its green band. In
// the band the tally fills a lamp every half second, out of it it loses one every quarter second. A hand on
// the knob stops the count, and let go the desk turns it back to its course.
class Level0312Controller : public LevelScript {
  public:
    Level0312Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0312Controller>& c);

    // Where the desk turns the input, one target a leg.
    static constexpr std::array<float, 8> kCourse = {120, 240, 120, 255, 135, 255, 120, 240};
    static constexpr float kLeg = 3.5f;        // seconds a leg
    static constexpr float kTurnSpeed = 40.0f; // degrees a second: every leg arrives within its time
    static constexpr float kFullInput = 300.0f;
    static constexpr float kGain = 2.0f;
    static constexpr float kLow = 0.42f; // the band on the meter
    static constexpr float kHigh = 0.62f;
    static constexpr float kFill = 2.0f;  // lamps a second in the band
    static constexpr float kDrain = 4.0f; // lamps a second out of it

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0312Controller, LEVEL0312_GADGETS)
    int leg = 0;
    float legTime = 0.0f;
    float level = 0.0f; // lamps of the tally lit, in fractions
    float mix = 0.0f;   // what the meter is asked to show
    bool inBand = false;
};

} // namespace voltikon::game
