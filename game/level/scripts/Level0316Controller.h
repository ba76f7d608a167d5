#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0316_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Knob03Controller, knob, 2, "knob#", from("Knob030#Controller", "Knob030#_1"))                       \
    ONE(Switch03Controller, holdA, "Switch0301Controller", "Switch0301_1")                                   \
    ONE(Switch03Controller, holdB, "Switch0302Controller", "Switch0302_1")                                   \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, band, 6, "band#", from("Led03022Controller", "Led03022_#"))                                   \
    MANY(Lamp, tally, 8, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0316: the drifting desk. The desk turns both knobs back towards 0 by itself, and each has a fixed
// band marked by its amber lamps. A hold switch stops its knob's drift, but
// with both holds on the signal on the meter sinks, and below its green it counts for nothing. While both
// pointers are in their bands, the needle in the green and no finger on a knob, the red tally fills; a knob
// left to drift crosses its band in 3 s, the tally takes 4 s, and both holds last 2 s: so one knob is held
// and the other let through its band, held too at its far edge.
class Level0316Controller : public LevelScript {
  public:
    Level0316Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0316Controller>& c);

    static constexpr std::array<float, 2> kCentre = {135.0f, 225.0f}; // each band's centre
    static constexpr float kDrift = -30.0f;                           // degrees a second
    static constexpr float kHalfWidth = 45.0f;
    static constexpr float kSink = 0.25f; // signal a second, down with both holds on and up otherwise
    static constexpr float kMark = 0.5f;  // the green's lower end on the meter
    static constexpr float kFill = 2.0f;  // tally lamps a second while the desk is right ...
    static constexpr float kDrain = 4.0f; // ... and while not

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0316Controller, LEVEL0316_GADGETS)
    float signal = 1.0f;
    float level = 0.0f; // the tally, in lamps
    bool right = false;
    bool inBandA = false;
    bool inBandB = false;
};

} // namespace voltikon::game
