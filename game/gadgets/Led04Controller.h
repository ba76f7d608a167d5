#pragma once
#include "game/gadgets/LedController.h"

namespace voltikon::game {

// Lamp with the materials "Materials/Led04OnMaterial" and "Materials/Led04OffMaterial".
class Led04Controller : public LedController {
  public:
    Led04Controller() : LedController("Materials/Led04OnMaterial", "Materials/Led04OffMaterial") {}

    static void describe(ClassBuilder<Led04Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
