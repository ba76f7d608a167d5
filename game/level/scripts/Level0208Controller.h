#pragma once
#include "game/gadgets/cogs/Cog.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/levers/Wheel02Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

class InputController;

#define LEVEL0208_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Wheel02Controller, wheel, 3, "wheel#", from("Wheel02Controller", "Wheel02_#/Wheel"))                \
    ONE(Cog, cog1, "Cog021Controller", "Cog021_1")                                                           \
    ONE(Cog, cog2, "Cog022Controller", "Cog022_1")                                                           \
    ONE(Cog, cog3, "Cog023Controller", "Cog023_1")                                                           \
    MANY(Lamp, unlocked, 3, "unlocked#", from("Light021Controller", "Light021_#"))                           \
    ONE(Lamp, light, "Light022Controller", "Light022_1")

// Level 0208: a safe of three wheels, each showing its angle on its own cog, whose mark must rest at the
// notch. Only the first wheel turns freely at the start; a wheel at rest with its mark at the notch frees the
// next one, and turning a set wheel away locks every wheel after it again. The round lights show which
// wheels are free; all three set light the lamp.
class Level0208Controller : public LevelScript {
  public:
    Level0208Controller() : LevelScript(25.0f, 15.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0208Controller>& c);

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return light.get(); }

    VOLTIKON_LEVEL_GADGETS(Level0208Controller, LEVEL0208_GADGETS)

    InputController* input = nullptr;
    int opened = 0; // wheels set in turn, from the first
};

} // namespace voltikon::game
