#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/lamps/Pipe02Controller.h"
#include "game/gadgets/levers/Lever.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

class InputController;

#define LEVEL0218_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Pipe028Controller, valve, "Pipe028Controller", "Pipe028_1/Handle")                                   \
    MANY(Pipe02Controller, pipe, 4, "pipe#", from("Pipe02Controller", "Pipe02_#"))                           \
    ONE(Wheel02Controller, wheel, "Wheel02Controller", "Wheel02_1/Wheel")                                    \
    ONE(Counter02Controller, counter, "Counter02Controller", "Counter02_1")                                  \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    ONE(PushButton, stamp, "Button022Controller", "Button022_1")                                             \
    ONE(Cog, large, "Cog021Controller", "Cog021_1")                                                          \
    ONE(Cog, middle, "Cog022Controller", "Cog022_1")                                                         \
    ONE(Cog, small, "Cog023Controller", "Cog023_1")                                                          \
    ONE(ToggleSwitch, lock, "Knob02Controller", "Knob02_1")                                                  \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    ONE(Lever, lever, "Lever02Controller", "Lever02_1/Handle")                                               \
    ONE(ToggleSwitch, start, "Button021Controller", "Button021_1")                                           \
    MANY(Lamp, stage, 5, "stage#", from("Light021Controller", "Light021_#"))                                 \
    ONE(Lamp, light, "Light022Controller", "Light022_1")

// Level 0218: the great engine, every lesson of the chapter as one stage of a row of five lights (the
// asked one blinks): open the valve until the four pipes are full; dial the target's number on the counter
// and stamp it; turn the same wheel on until the three cogs' marks line up and stamp again; lock the wheel
// with the knob; then, while the wound spring runs, push the lever up (it falls back whenever the spring
// stands still) and press the start button. A stage's controls do nothing before its turn: the wheel is held,
// the knob, the lever and the start button spring back, the spring cannot be wound. A wrong stamp, a start
// without the spring running and the lever up, or the lock taken off, undoes only the stage it belongs to.
class Level0218Controller : public LevelScript {
  public:
    Level0218Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0218Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    bool inLine() const;
    void wrongMove();

    VOLTIKON_LEVEL_GADGETS(Level0218Controller, LEVEL0218_GADGETS)

    InputController* input = nullptr;
    int done = 0;                 // stages lit, from the first
    float water = 0.0f;           // pipes full, 0 to 4
    bool stampWas = false;        // the stamp's phase last frame
    float springSeen = 0.0f;      // the spring's angle last frame
    float stageStartAngle = 0.0f; // the wheel's angle when the cogs' stage began
    int mistakes = 0;             // for the scripts
};

} // namespace voltikon::game
