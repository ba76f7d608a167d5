#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0317_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Switch03Controller, arm, 3, "arm#", from("Switch030#Controller", "Switch030#_1"))                   \
    ONE(EQ03Controller, blue, "EQ0302Controller", "EQ0302_1/Track/Fader")                                    \
    ONE(EQ03Controller, red, "EQ0301Controller", "EQ0301_1/Track/Fader")                                     \
    MANY(Button0301Controller, tape, 2, "tape#", from("Button0301Controller", "Button0301_#"))               \
    ONE(Knob03Controller, input, "Knob0303Controller", "Knob0303_1")                                         \
    ONE(Button0303Controller, master, "Button0303Controller", "Button0303_1")                                \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, cue, 6, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    MANY(Lamp, tally, 4, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0317: mastering, a session in four steps, each a red tally lamp once it has held for 1 s: arm the
// channels (the switches as the amber lamps over them show), set the mix (the faders at their painted
// marks), start the tape (the left machine, then the right once the left is lit) and master the input (the
// desk turns the input knob back all the time; the green button takes a press only while the needle is in
// its green with the knob let go, and the needle must stay there). A blinking amber lamp shows the step
// asked. A step undone puts its lamp and every later one out and turns the later steps' buttons off.
class Level0317Controller : public LevelScript {
  public:
    Level0317Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0317Controller>& c);

    static constexpr std::array<bool, 3> kArmed = {true, false, true};
    static constexpr float kBlue = 0.8f; // the faders' marks
    static constexpr float kRed = 0.35f;
    static constexpr float kNear = 0.07f;
    static constexpr float kLow = 0.6f; // the needle's green
    static constexpr float kHigh = 0.8f;
    static constexpr float kFullInput = 330.0f;
    static constexpr float kSink = -30.0f; // the input knob's drift, degrees a second
    static constexpr float kHold = 1.0f;
    static constexpr float kBlink = 0.3f;

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void undo(int to);
    bool holds(int step) const;

    VOLTIKON_LEVEL_GADGETS(Level0317Controller, LEVEL0317_GADGETS)
    bool placed = false;
    int done = 0;      // steps lit
    float held = 0.0f; // seconds the asked step has held
    float level = 0.0f;
    int tapeLit = 0;
    std::array<bool, 2> seen{}; // each tape button's state as the level last saw it
};

} // namespace voltikon::game
