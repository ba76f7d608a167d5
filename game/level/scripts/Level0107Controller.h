#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0107_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led, "Led01Controller", "Led01_1")                                                             \
    ONE(Lamp, sled1, "Led03Controller", "Led03_1")                                                           \
    ONE(Lamp, sled2, "Led03Controller", "Led03_2")                                                           \
    ONE(NeedleMeter, meter1, "Meter01Controller", "Meter01_1")                                               \
    ONE(NeedleMeter, meter2, "Meter01Controller", "Meter01_2")                                               \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(Knob01Controller, knob1, "Knob01Controller", "Knob01_1")                                             \
    ONE(Knob01Controller, knob2, "Knob01Controller", "Knob01_2")

// Level 0107: two needles swing to random amplitudes; each button stops (and releases) its needle, and a stop
// close enough to the middle lights that meter's small lamp. Both small lamps lit at once solve the level.
// Each knob widens its meter's swing and its tolerance.
class Level0107Controller : public LevelScript {
  public:
    Level0107Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0107Controller>& c);

  private:
    // One meter with its controls and swing state.
    struct Swing {
        Handle<NeedleMeter> meter;
        Handle<PushButton> button;
        Handle<Knob01Controller> knob;
        Handle<Lamp> lamp;
        bool& stop;
        int& myPhase;
        float& slowTime;
        float& last;
        float& act;
    };

    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return led.get(); }
    void swing(const Swing& s);
    void stopOrRelease(const Swing& s);
    Swing meter1Swing();
    Swing meter2Swing();

    VOLTIKON_LEVEL_GADGETS(Level0107Controller, LEVEL0107_GADGETS)

    bool m1stop = false;
    bool m2stop = false;
    int myPhase1 = -1; // sign of the current swing target; negated before each swing, so the first goes up
    int myPhase2 = -1;
    float slowTime1 = 0.0f; // when the current swing began; pushed on while the meter is stopped
    float slowTime2 = 0.0f;
    float last1 = 0.5f;
    float last2 = 0.5f;
    float act1 = 0.0f;
    float act2 = 0.0f;
    float meterSpeed = 5.0f; // needle speed, also used to time each swing
};

} // namespace voltikon::game
