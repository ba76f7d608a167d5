#pragma once
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0315_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Button0305Controller, record, "Button0305Controller", "Button0305_1")                                \
    ONE(MomentaryButton03, mark, "Button0302Controller", "Button0302_1")                                     \
    ONE(VUMeter0301Controller, vu, "VUMeter0301Controller", "VUMeter0301_1")                                 \
    ONE(Lamp, beat, "Led03022Controller", "Led03022_1")                                                      \
    MANY(Lamp, cue, 3, "cue#", from("Led03022Controller", "Led03022_#", 3, 2))                               \
    MANY(Lamp, tally, 3, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0315: drop-in. The amber beat lamp lights on every beat; a take is the hold key pressed on one beat
// and let go on a later one, and every beat it is held over (its lamp goes out with the key still down) must
// get one tap of the other key. The needle counts the beats of the take; a take as long as the lit amber cue
// asks (two beats, then one, then three) lights a tally lamp. Anything off the beat, a beat held over without
// its tap, or a take of the wrong length puts the tally out and asks the first length again.
class Level0315Controller : public LevelScript {
  public:
    Level0315Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0315Controller>& c);

    static constexpr std::array<int, 3> kLengths = {2, 1, 3}; // beats a take, in turn
    static constexpr float kFirstBeat = 1.0f;                 // seconds after the start
    static constexpr float kPeriod = 0.8f;
    static constexpr float kLit = 0.3f; // the beat lamp lit: the window for a press, a release or a tap

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void mistake();

    VOLTIKON_LEVEL_GADGETS(Level0315Controller, LEVEL0315_GADGETS)
    float startTime = 0.0f;
    bool wasLit = false;
    bool wasHeld = false;
    int window = -1;        // the beat whose window is open, -1 between windows
    bool tapped = false;    // the open window has had its tap
    bool recording = false; // a take is under way
    int punchedIn = -1;     // the beat the take began on
    int length = 0;         // beats the take has reached
    int done = 0;
    int mistakes = 0;
};

} // namespace voltikon::game
