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
#include "game/level/scripts/GadgetTable.h"

namespace voltikon::game {

#define GALLERY02_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Pipe028Controller, valve, "Pipe028Controller", "Pipe028_1/Handle")                                   \
    ONE(Cog, valveCog, "Cog021Controller", "Cog021_1")                                                       \
    ONE(Pipe02Controller, pipe, "Pipe02Controller", "Pipe02_1")                                              \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Cog, wheelCog, "Cog022Controller", "Cog022_1")                                                       \
    ONE(ToggleSwitch, knob, "Knob02Controller", "Knob02_1")                                                  \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(NeedleMeter, meter, "Meter021Controller", "Meter021_1")                                              \
    ONE(Lever, lever, "Lever02Controller", "Lever02_1/Handle")                                               \
    ONE(Cog, leverCog, "Cog023Controller", "Cog023_1")                                                       \
    ONE(ToggleSwitch, button1, "Button021Controller", "Button021_1")                                         \
    ONE(Lamp, light1, "Light021Controller", "Light021_1")                                                    \
    ONE(PushButton, button2, "Button022Controller", "Button022_1")                                           \
    ONE(Lamp, light2, "Light022Controller", "Light022_1")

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

    VOLTIKON_GADGETS(Gallery02Controller, GALLERY02_GADGETS)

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
