#pragma once
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0313_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Knob03Controller, gain, 4, "gain#", from("Knob030#Controller", "Knob030#_1"))                       \
    MANY(Button0303Controller, channel, 4, "channel#", from("Button0303Controller", "Button0303_#"))         \
    MANY(Lamp, cue, 4, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    MANY(Lamp, tally, 4, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Switch03Controller, monitor, "Switch0301Controller", "Switch0301_1")                                 \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0313: a soundcheck. Each channel's gain knob has a green mark painted on its scale; with the monitor
// switch on, a channel's amber lamp lights while its knob rests on the mark, and only then does its green
// button take a press. A press on a button that is not ready, or a knob turned while its button is on, turns
// the desk back: every button off, every knob home to 0. All four channels on solve.
class Level0313Controller : public LevelScript {
  public:
    Level0313Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0313Controller>& c);

    static constexpr std::array<float, 4> kMarks = {90, 210, 300, 150}; // knob degrees
    static constexpr float kWindow = 12.0f;                             // degrees either side of a mark

  private:
    bool applyRule() override;
    void turnBack();

    VOLTIKON_LEVEL_GADGETS(Level0313Controller, LEVEL0313_GADGETS)
    bool placed = false;
    std::array<bool, 4> springing{}; // this button was springing back in the last frame
    int on = 0;                      // channels switched on
    int mistakes = 0;
};

} // namespace voltikon::game
