#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/buttons/Button0302Controller.h"
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/buttons/Button0304Controller.h"
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/levers/EQ0301Controller.h"
#include "game/gadgets/levers/EQ0302Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/knobs/Knob0301Controller.h"
#include "game/gadgets/knobs/Knob0302Controller.h"
#include "game/gadgets/knobs/Knob0303Controller.h"
#include "game/gadgets/knobs/Knob0304Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/Switch0301Controller.h"
#include "game/gadgets/switches/Switch0302Controller.h"
#include "game/gadgets/switches/Switch0303Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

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
    void findGadgets() override;
    bool applyRule() override;

    Button0301Controller* button1 = nullptr;
    Button0302Controller* button2 = nullptr;
    Button0303Controller* button3 = nullptr;
    Button0304Controller* button4 = nullptr;
    Button0305Controller* button5 = nullptr;
    Switch0301Controller* switch1 = nullptr;
    Switch0302Controller* switch2 = nullptr;
    Switch0303Controller* switch3 = nullptr;
    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    std::array<Knob03Controller*, 4> knobs{};
    EQ0301Controller* fader1 = nullptr;
    EQ0302Controller* fader2 = nullptr;
    VUMeter0301Controller* vuMeter = nullptr;
    Headphones0301Controller* headphones = nullptr;
    bool driveShown = false;
    float drive = 0.0f; // the fader value last handed to the meter
};

} // namespace voltikon::game
