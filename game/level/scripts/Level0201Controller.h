#pragma once
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/lamps/Pipe02Controller.h"
#include "game/gadgets/levers/Pipe028Controller.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0201_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Pipe028Controller, valve, "Pipe028Controller", "Pipe028_1/Handle")                                   \
    MANY(Pipe02Controller, pipe, 4, "pipe#", from("Pipe02Controller", "Pipe02_#"))                           \
    ONE(Lamp, light, "Light021Controller", "Light021_1")

// Level 0201: the valve lets water into a run of four pipes, faster the further it is open; the pipes fill
// one after another and drain while the valve is closed. All four full light the lamp.
class Level0201Controller : public LevelScript {
  public:
    Level0201Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0201Controller>& c);

  private:
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0201Controller, LEVEL0201_GADGETS)

    float water = 0.0f; // in pipes, 0 to 4
};

} // namespace voltikon::game
