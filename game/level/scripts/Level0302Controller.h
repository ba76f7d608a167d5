#pragma once
#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0302_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(MomentaryButton03, key, "Button0302Controller", "Button0302_1")                                      \
    ONE(Lamp, beat, "Led03022Controller", "Led03022_1")                                                      \
    MANY(Lamp, tally, 8, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0302: the amber lamp blinks a steady beat, and the key tapped while it is lit lights the next red
// tally lamp. A tap while it is dark, a second tap in one beat, or a beat left out once the count has begun
// puts the tally out; eight in a row solve the level. The level takes every press at once and so re-arms the
// key, which would otherwise swallow taps for the length of its clip.
class Level0302Controller : public LevelScript {
  public:
    Level0302Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0302Controller>& c);

    static constexpr float kFirstBeat = 1.0f;
    static constexpr float kPeriod = 0.6f;
    static constexpr float kLit = 0.3f;

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void clearTally();

    VOLTIKON_LEVEL_GADGETS(Level0302Controller, LEVEL0302_GADGETS)
    float startTime = 0.0f;
    int count = 0;       // tally lamps lit
    int window = -1;     // the beat whose window is open, or -1 between windows
    bool taken = false;  // the open (or last) window has had its press
    bool wasLit = false; // the beat lamp in the previous frame: a press as it goes out still counts
};

} // namespace voltikon::game
