#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0309_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Knob03Controller, gain, "Knob0302Controller", "Knob0302_1")                                          \
    ONE(EQ03Controller, fader, "EQ0302Controller", "EQ0302_1/Track/Fader")                                   \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    ONE(Lamp, noise, "Led03022Controller", "Led03022_1")                                                     \
    ONE(Lamp, clip, "Led03022Controller", "Led03022_2")                                                      \
    MANY(Lamp, tally, 2, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0309: gain staging. The meter shows the fader times the gain knob; the fader kept low is noise (the
// amber lamp by the fader), the gain turned high clips (the amber lamp by the knob). The needle in its green
// band with both lamps dark and both controls at rest for 1.5 s lights a tally lamp; then the band and the
// limits move for a second mix.
class Level0309Controller : public LevelScript {
  public:
    Level0309Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0309Controller>& c);

    struct Mix {
        float low, high;  // the band on the meter
        float noiseBelow; // fader position
        float clipAbove;  // gain in degrees
    };
    static constexpr std::array<Mix, 2> kMixes = {
        {{0.7f, 0.8f, 0.75f, 270.0f}, {0.45f, 0.55f, 0.5f, 180.0f}}};
    static constexpr float kFullGain = 330.0f;
    static constexpr float kHold = 1.5f;

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0309Controller, LEVEL0309_GADGETS)
    int done = 0;
    float held = 0.0f; // seconds the mix has been right
    float level = 0.0f;
};

} // namespace voltikon::game
