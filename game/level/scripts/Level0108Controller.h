#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/meters/Meter01Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0108: twenty switches. The first one turned on starts the meter draining from full to empty; all
// twenty must be on before it is empty, or every switch snaps back off with a jingle and the meter refills.
class Level0108Controller : public LevelScript {
  public:
    Level0108Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

    static constexpr std::size_t kSwitches = 20;

    static void describe(ClassBuilder<Level0108Controller>& c);

  private:
    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    bool allOn() const;
    bool anyOn() const;

    Lamp* led = nullptr;
    Meter01Controller* meter = nullptr;
    std::array<ToggleSwitch*, kSwitches> switches{}; // switch1 to switch20, in number order

    bool started = false; // the drain is running
};

} // namespace voltikon::game
