#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0305_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Knob03Controller, knob, "Knob0301Controller", "Knob0301_1")                                          \
    MANY(Lamp, ring, 12, "ring#", from("Led03022Controller", "Led03022_#"))                                  \
    MANY(Lamp, tally, 8, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0305: a band of amber lamps creeps round the knob and turns back now and then. While a finger holds
// the knob with its pointer inside the band the red tally fills, a lamp every half second; otherwise it
// empties three times as fast. A full tally solves the level: the knob has to ride with the band.
class Level0305Controller : public LevelScript {
  public:
    Level0305Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0305Controller>& c);

    struct Leg {
        float seconds;
        float direction;
    };
    // The band's course, over and over: long enough legs that it wanders, never a fixed swing.
    static constexpr std::array<Leg, 6> kLegs = {
        {{3.0f, 1}, {2.0f, -1}, {4.0f, 1}, {2.5f, -1}, {3.0f, -1}, {2.0f, 1}}};
    static constexpr float kSpeed = 25.0f;     // degrees a second
    static constexpr float kHalfWidth = 45.0f; // degrees either side of the band's centre
    static constexpr float kStart = 120.0f;
    static constexpr float kFill = 2.0f;  // tally lamps a second while riding the band
    static constexpr float kDrain = 6.0f; // ... and while not

  private:
    void setUpGadgets() override;
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Level0305Controller, LEVEL0305_GADGETS)
    float centre = kStart; // the band's centre in the knob's degrees
    int leg = 0;
    float legLeft = kLegs[0].seconds;
    float level = 0.0f; // the tally, in lamps
    bool riding = false;
};

} // namespace voltikon::game
