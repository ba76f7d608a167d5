#pragma once
#include "game/gadgets/LedController.h"

namespace voltikon::game {

// Lamp with the materials "Materials/Led02OnMaterial" and "Materials/Led02OffMaterial".
class Led02Controller : public LedController {
  public:
    Led02Controller() : LedController("Materials/Led02OnMaterial", "Materials/Led02OffMaterial") {}

    static void describe(ClassBuilder<Led02Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
