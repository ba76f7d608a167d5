#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0101: one button lights one lamp.
class Level0101Controller : public LevelScript {
  public:
    Level0101Controller() : LevelScript(50.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0101Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    Lamp* mainLamp() const override { return led; }

    PushButton* button = nullptr;
    Lamp* led = nullptr;
};

} // namespace voltikon::game
