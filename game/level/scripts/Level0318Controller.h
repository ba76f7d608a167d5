#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0318_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(MomentaryButton03, countKey, "Button0302Controller", "Button0302_1")                                 \
    ONE(Button0305Controller, noteKey, "Button0305Controller", "Button0305_1")                               \
    MANY(Switch03Controller, route, 3, "route#", from("Switch030#Controller", "Switch030#_1"))               \
    ONE(MomentaryButton03, sendKey, "Button0304Controller", "Button0304_1")                                  \
    MANY(Button0301Controller, tape, 2, "tape#", from("Button0301Controller", "Button0301_#"))               \
    ONE(EQ03Controller, blue, "EQ0302Controller", "EQ0302_1/Track/Fader")                                    \
    ONE(EQ03Controller, red, "EQ0301Controller", "EQ0301_1/Track/Fader")                                     \
    ONE(Knob03Controller, gain, "Knob0302Controller", "Knob0302_1")                                          \
    ONE(Knob03Controller, input, "Knob0303Controller", "Knob0303_1")                                         \
    ONE(Button0303Controller, master, "Button0303Controller", "Button0303_1")                                \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    MANY(Lamp, cue, 6, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    MANY(Lamp, pattern, 3, "pattern#", from("Led03022Controller", "Led03022_#", 3, 7))                       \
    MANY(Lamp, tally, 6, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0318: the whole desk, one take from the count-in to the master, in six stages; the amber lamp by
// the stage's controls blinks while it is asked and a red tally lamp lights when it is done. 1: tap the
// re-armed key with the beat, four in a row. 2: hold the note, the needle rising, and let go in its green.
// 3: the switches as their amber lamps show, then the slow key sends. 4: the tape machines, the right one
// once the left is lit. 5: the two faders' mean times the gain knob in the green, all let go, for 1 s.
// 6: the desk turns the input knob back all the time; the green button takes a press only with the needle
// in its green and the knob let go, and the needle must stay there 1 s. A mistake starts the asked stage
// again; stages done stay done.
class Level0318Controller : public LevelScript {
  public:
    Level0318Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0318Controller>& c);

    static constexpr float kLow = 0.55f; // the needle's green, the same for every stage that reads it
    static constexpr float kHigh = 0.7f;
    // 1: the count-in
    static constexpr float kFirstBeat = 1.0f;
    static constexpr float kPeriod = 0.6f;
    static constexpr float kLit = 0.3f;
    static constexpr int kCount = 4;
    // 2: the note rises while held
    static constexpr float kRise = 0.4f;
    // 3: the route
    static constexpr std::array<bool, 3> kRoute = {true, true, false};
    // 5 and 6
    static constexpr float kFullTurn = 330.0f;
    static constexpr float kSink = -20.0f; // the input knob's drift, degrees a second
    static constexpr float kHold = 1.0f;
    static constexpr float kBlink = 0.3f;

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void countIn(float t);
    void stopTape();
    void next();

    VOLTIKON_LEVEL_GADGETS(Level0318Controller, LEVEL0318_GADGETS)
    bool placed = false;
    int done = 0; // stages done
    float startTime = 0.0f;
    float held = 0.0f;  // seconds the asked stage has held (5 and 6)
    float level = 0.0f; // what the needle shows
    // 1
    int count = 0;
    int window = -1;
    bool taken = false;
    bool wasLit = false;
    // 2
    float note = 0.0f;
    bool noteHeld = false;
    // 3 and 4: the buttons as the level last saw them
    bool sendSeen = false;
    std::array<bool, 2> tapeSeen{};
    int tapeLit = 0;
};

} // namespace voltikon::game
