#pragma once
#include "game/gadgets/LedController.h"

namespace voltikon::game {

// Lamp with the materials "Materials/Led03OnMaterial" and "Materials/Led03OffMaterial".
class Led03Controller : public LedController {
  public:
    Led03Controller() : LedController("Materials/Led03OnMaterial", "Materials/Led03OffMaterial") {}

    static void describe(ClassBuilder<Led03Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
