#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Meter01Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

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
        Meter01Controller* meter;
        Button01Controller* button;
        Knob01Controller* knob;
        Led03Controller* lamp;
        bool& stop;
        int& myPhase;
        float& slowTime;
        float& last;
        float& act;
    };

    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    LedController* mainLamp() const override { return led; }
    void swing(const Swing& s);
    void stopOrRelease(const Swing& s);
    Swing meter1Swing();
    Swing meter2Swing();

    Led01Controller* led = nullptr;
    Led03Controller* sled1 = nullptr;
    Led03Controller* sled2 = nullptr;
    Meter01Controller* meter1 = nullptr;
    Meter01Controller* meter2 = nullptr;
    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Knob01Controller* knob1 = nullptr;
    Knob01Controller* knob2 = nullptr;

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
