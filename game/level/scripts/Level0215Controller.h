#pragma once
#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/lamps/Pipe02Controller.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

class InputController;

#define LEVEL0215_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Pipe028Controller, valve, 3, "valve#", from("Pipe028Controller", "Pipe028_#/Handle"))               \
    MANY(Pipe02Controller, pipe, 3, "pipe#", from("Pipe02Controller", "Pipe02_#"))                           \
    MANY(ToggleSwitch, pour, 3, "pour#", from("Button021Controller", "Button021_#"))                         \
    ONE(Counter02Controller, tank, "Counter02Controller", "Counter02_1")                                     \
    ONE(Counter02Controller, target, "Counter02Controller", "Counter02_2")                                   \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0215: the filling station. Each valve fills its pipe; each push-on button pours its pipe into the
// tank, whose counter adds the pipe's worth (1, 3 and 5, the studs under the buttons) when the pipe was
// full. A pour shuts that pipe's valve again. A pipe poured before it is full, or a pour that takes the tank
// past the target's number, spills the tank back to 0. The tank at exactly the target lights the lamp, so
// the number is a sum to plan from the three worths.
class Level0215Controller : public LevelScript {
  public:
    Level0215Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0215Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0215Controller, LEVEL0215_GADGETS)

    InputController* input = nullptr;
    std::array<float, 3> fill{};    // each pipe, 0 to 1
    std::array<bool, 3> pouring{};  // the pipe runs into the tank; its button stays down till it is empty
    std::array<bool, 3> counts{};   // the pour was of a full pipe
    std::array<bool, 3> shut{};     // the valve is to be shut once it is free and still
    std::array<int, 3> untouched{}; // frames each valve has gone without a finger, up to 2
    std::array<bool, 3> pourSeen{}; // each button's phase last frame
    int amount = 0;                 // in the tank
    int spills = 0;                 // for the scripts
};

} // namespace voltikon::game
