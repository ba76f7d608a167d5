#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/lamps/Pipe02Controller.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/gadgets/levers/Spring02Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

class InputController;

#define LEVEL0207_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Spring02Controller, spring, "Spring02Controller", "Spring02_1")                                      \
    MANY(Pipe028Controller, valve, 3, "valve#", from("Pipe028Controller", "Pipe028_#/Handle"))               \
    MANY(Pipe02Controller, pipe, 3, "pipe#", from("Pipe02Controller", "Pipe02_#"))                           \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0207: the spring runs the pump while it unwinds by itself. Water passes the first valve into the
// first pipe, and each further pipe fills only from a full pipe through its open valve; a valve opened
// before the pipe ahead of it is full floods the run, which empties the pipes and shuts the valves. When the
// pump stands (run down, or held), the valves shut by themselves and the pipes drain. Three full pipes light
// the lamp.
class Level0207Controller : public LevelScript {
  public:
    Level0207Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0207Controller>& c);

  private:
    void setUpGadgets() override;
    void beforeFrame() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }
    void shutValves();

    VOLTIKON_LEVEL_GADGETS(Level0207Controller, LEVEL0207_GADGETS)

    InputController* input = nullptr;
    std::array<float, 3> fill{};    // each pipe, 0 to 1
    std::array<int, 3> untouched{}; // frames each valve has gone without a finger, up to 2
    bool shutting = false;          // the valves are being shut after a flood
    int floods = 0;                 // for the scripts
};

} // namespace voltikon::game
