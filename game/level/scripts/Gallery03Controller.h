#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define GALLERY03_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Button0301Controller, button1, "Button0301Controller", "Button0301_1")                               \
    ONE(MomentaryButton03, button2, "Button0302Controller", "Button0302_1")                                  \
    ONE(Button0303Controller, button3, "Button0303Controller", "Button0303_1")                               \
    ONE(MomentaryButton03, button4, "Button0304Controller", "Button0304_1")                                  \
    ONE(Button0305Controller, button5, "Button0305Controller", "Button0305_1")                               \
    ONE(Switch03Controller, switch1, "Switch0301Controller", "Switch0301_1")                                 \
    ONE(Switch03Controller, switch2, "Switch0302Controller", "Switch0302_1")                                 \
    ONE(Switch03Controller, switch3, "Switch0303Controller", "Switch0303_1")                                 \
    ONE(Lamp, led1, "Led0302Controller", "Led0302_1")                                                        \
    ONE(Lamp, led2, "Led03022Controller", "Led03022_1")                                                      \
    ONE(EQ03Controller, fader1, "EQ0301Controller", "EQ0301_1/Track/Fader")                                  \
    ONE(EQ03Controller, fader2, "EQ0302Controller", "EQ0302_1/Track/Fader")                                  \
    ONE(VUMeter0301Controller, vuMeter, "VUMeter0301Controller", "VUMeter0301_1")                            \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")                \
    /* Knob0301 to Knob0304 */                                                                               \
    MANY(Knob03Controller, knobs, 4, "knob#", from("Knob030#Controller", "Knob030#_1"))

// The chapter-three audio desk, a gallery that never finishes. Its wiring:
// - the two faders drive the VU meter (their sum less 0.5, so both raised by a quarter reach the top);
// - Button0301 switches the headphones;
// - Button0302 sets every knob's target 100 degrees further, Button0304 sends them back to 0;
// - Switch0301 makes Button0303 inactive; Button0303 lights Led0302;
// - Button0305 (while held) or Switch0302 lights Led03022;
// - Switch0303 locks both faders against the finger.
class Gallery03Controller : public LevelScript {
  public:
    Gallery03Controller() : LevelScript(20.0f, 20.0f, 2.0f) {}

    static void describe(ClassBuilder<Gallery03Controller>& c);

    static constexpr float kKnobStep = 100.0f;

  private:
    bool applyRule() override;

    VOLTIKON_LEVEL_GADGETS(Gallery03Controller, GALLERY03_GADGETS)
    bool driveShown = false;
    float drive = 0.0f; // the fader value last handed to the meter
};

} // namespace voltikon::game
