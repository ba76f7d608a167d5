#pragma once
#include "game/gadgets/Lamp03Controller.h"

namespace voltikon::game {

// Chapter-three lamp with the materials "Materials/Led0302_mat3" (on) and "Materials/Led0302_mat2" (off).
class Led0302Controller : public Lamp03Controller {
  public:
    static constexpr Lamp03Variant kVariant{"Materials/Led0302_mat3", "Materials/Led0302_mat2"};
    Led0302Controller() : Lamp03Controller(kVariant) {}

    static void describe(ClassBuilder<Led0302Controller>& c) { describeLamp(c); }
};

} // namespace voltikon::game
