#pragma once
#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0308_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(MomentaryButton03, fastKey, "Button0302Controller", "Button0302_1")                                  \
    ONE(MomentaryButton03, slowKey, "Button0304Controller", "Button0304_1")                                  \
    ONE(Lamp, fastBeat, "Led03022Controller", "Led03022_1")                                                  \
    ONE(Lamp, slowBeat, "Led03022Controller", "Led03022_2")                                                  \
    MANY(Lamp, tally, 10, "tally#", from("Led0302Controller", "Led0302_#"))                                  \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0308: two lanes of one rhythm. Beats come every 0.4 s; every third is the slow lane's, the others the
// fast lane's, and each lights its lane's amber lamp for 0.3 s. A beat takes one press of its own lane's key
// while its lamp is lit (or in the frame it goes out) and lights the next red tally lamp; a press of the
// other key, a press while both lamps are dark, a second press in one beat, or a beat left out once the count
// has begun puts the tally out. Ten in a row solve. The fast key is re-armed by the level at each press; the
// slow key re-arms only after its clip, so a second press on it within half a second is swallowed.
class Level0308Controller : public LevelScript {
  public:
    Level0308Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0308Controller>& c);

    static constexpr float kFirstBeat = 1.0f;
    static constexpr float kPeriod = 0.4f;
    static constexpr float kLit = 0.3f;
    static constexpr int kSlowEvery = 3; // beats 2, 5, 8 ... are the slow lane's

    static bool slowBeatAt(int k) { return k % kSlowEvery == kSlowEvery - 1; }

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void clearTally();

    VOLTIKON_LEVEL_GADGETS(Level0308Controller, LEVEL0308_GADGETS)
    float startTime = 0.0f;
    int count = 0;        // tally lamps lit
    int window = -1;      // the beat whose window is open, or -1 between windows
    bool taken = false;   // the open (or last) window has had its press
    bool wasLit = false;  // a lane's lamp in the previous frame: a press as it goes out still counts
    bool slowWas = false; // the slow key pressed in the previous frame: a press is its rising edge
};

} // namespace voltikon::game
