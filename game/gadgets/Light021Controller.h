#pragma once
#include "game/gadgets/Light02Base.h"

namespace voltikon::game {

// Light with the materials "Materials/Light021OnMaterial" and "Materials/Light021OffMaterial".
class Light021Controller : public Light02Base {
  public:
    Light021Controller() : Light02Base("Materials/Light021OnMaterial", "Materials/Light021OffMaterial") {}

    static void describe(ClassBuilder<Light021Controller>& c) { describeLight(c); }
};

} // namespace voltikon::game
