#pragma once
#include "game/gadgets/LedController.h"

namespace voltikon::game {

// Lamp with the materials "Materials/Led01OnMaterial" and "Materials/Led01OffMaterial".
class Led01Controller : public LedController {
  public:
    Led01Controller() : LedController("Materials/Led01OnMaterial", "Materials/Led01OffMaterial") {}

    static void describe(ClassBuilder<Led01Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
