#pragma once
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0114: every knob position has to load first. After a knob turn the small lamp blinks and then stays
// lit; the switch turned on after that lights the main lamp of the knob's position. Turned on while the lamp
// still blinks, the switch holds the loading at its start until it is turned off again.
class Level0114Controller : public LevelScript {
  public:
    Level0114Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0114Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    Lamp* positionLamp() const;

    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    Lamp* sled = nullptr; // the loading lamp
    ToggleSwitch* switch1 = nullptr;
    Knob01Controller* knob = nullptr;

    int loading = 0;        // lamp toggles still to come; 0 = ready
    int prevKnobPhase = -1; // so that the first frame counts as a knob turn
    float flashStart = 0.0f;
    float flashTime = 0.35f;
};

} // namespace voltikon::game
