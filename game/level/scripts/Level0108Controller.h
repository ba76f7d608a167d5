#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/NeedleMeter.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0108_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led, "Led01Controller", "Led01_1")                                                             \
    ONE(NeedleMeter, meter, "Meter01Controller", "Meter01_1")                                                \
    MANY(ToggleSwitch, switches, kSwitches, "switch#", from("Switch01Controller", "Switch01_#"))

// Level 0108: twenty switches. The first one turned on starts the meter draining from full to empty; all
// twenty must be on before it is empty, or every switch snaps back off with a jingle and the meter refills.
class Level0108Controller : public LevelScript {
  public:
    Level0108Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

    static constexpr std::size_t kSwitches = 20;

    static void describe(ClassBuilder<Level0108Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    bool allOn() const;
    bool anyOn() const;

    VOLTIKON_LEVEL_GADGETS(Level0108Controller, LEVEL0108_GADGETS)

    bool started = false; // the drain is running
};

} // namespace voltikon::game
