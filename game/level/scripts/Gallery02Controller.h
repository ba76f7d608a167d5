#pragma once
#include "game/gadgets/Button021Controller.h"
#include "game/gadgets/Button022Controller.h"
#include "game/gadgets/Cog021Controller.h"
#include "game/gadgets/Cog022Controller.h"
#include "game/gadgets/Cog023Controller.h"
#include "game/gadgets/Counter02Controller.h"
#include "game/gadgets/Knob02Controller.h"
#include "game/gadgets/Lever02Controller.h"
#include "game/gadgets/Light021Controller.h"
#include "game/gadgets/Light022Controller.h"
#include "game/gadgets/Meter021Controller.h"
#include "game/gadgets/Pipe028Controller.h"
#include "game/gadgets/Pipe02Controller.h"
#include "game/gadgets/Spring02Controller.h"
#include "game/gadgets/Wheel02Controller.h"
#include "game/level/LevelFinished.h"
#include "game/level/UIScripts.h"

namespace voltikon::game {

// The chapter-two gallery "Gallery02": every chapter-two gadget on one panel, each control wired to an
// indicator so that it can be tried out. The valve turns the large cog and lights the pipe, the wheel rolls
// the counter (one unit per tenth of a turn) and turns the middle cog, the knob locks the wheel, the spring's
// winding shows on the meter, the lever turns the small cog, and the two buttons light the two lights. An
// indicator is written only when its control changed, so a value written into it directly stays until then.
// The gallery has nothing to solve: it never sets the completion flag.
class Gallery02Controller : public Behaviour {
  public:
    void start() override;
    void update() override;

    static void describe(ClassBuilder<Gallery02Controller>& c);

  private:
    void wire(bool all);

    LevelFinished* finished = nullptr;
    UIScripts* UI = nullptr;

    Pipe028Controller* valve = nullptr;
    Cog021Controller* valveCog = nullptr;
    Pipe02Controller* pipe = nullptr;
    Wheel02Controller* wheel = nullptr;
    Counter02Controller* counter = nullptr;
    Cog022Controller* wheelCog = nullptr;
    Knob02Controller* knob = nullptr;
    Spring02Controller* spring = nullptr;
    Meter021Controller* meter = nullptr;
    Lever02Controller* lever = nullptr;
    Cog023Controller* leverCog = nullptr;
    Button021Controller* button1 = nullptr;
    Light021Controller* light1 = nullptr;
    Button022Controller* button2 = nullptr;
    Light022Controller* light2 = nullptr;

    // The control values the indicators show.
    float shownValve = 0.0f;
    float shownWheel = 0.0f;
    bool shownKnob = false;
    float shownSpring = 0.0f;
    float shownLever = 0.0f;
    bool shownButton1 = false;
    bool shownButton2 = false;
};

} // namespace voltikon::game
