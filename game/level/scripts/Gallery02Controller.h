#pragma once
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/lamps/Pipe02Controller.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/gadgets/levers/Wheel02Controller.h"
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

    Handle<Pipe028Controller> valve;
    Handle<Cog> valveCog;
    Handle<Pipe02Controller> pipe;
    Handle<Wheel02Controller> wheel;
    Handle<Counter02Controller> counter;
    Handle<Cog> wheelCog;
    Handle<ToggleSwitch> knob;
    Handle<Spring02Controller> spring;
    Handle<NeedleMeter> meter;
    Handle<Lever> lever;
    Handle<Cog> leverCog;
    Handle<ToggleSwitch> button1;
    Handle<Lamp> light1;
    Handle<PushButton> button2;
    Handle<Lamp> light2;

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
