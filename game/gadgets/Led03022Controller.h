#pragma once
#include "game/gadgets/Lamp03Controller.h"

namespace voltikon::game {

// Chapter-three lamp with the materials "Materials/Led0302_mat5" (on) and "Materials/Led0302_mat4" (off).
class Led03022Controller : public Lamp03Controller {
  public:
    static constexpr Lamp03Variant kVariant{"Materials/Led0302_mat5", "Materials/Led0302_mat4"};
    Led03022Controller() : Lamp03Controller(kVariant) {}

    static void describe(ClassBuilder<Led03022Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
