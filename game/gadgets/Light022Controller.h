#pragma once
#include "game/gadgets/Light02Base.h"

namespace voltikon::game {

// Light with the materials "Materials/Light022OnMaterial" and "Materials/Light022OffMaterial".
class Light022Controller : public Light02Base {
  public:
    Light022Controller() : Light02Base("Materials/Light022OnMaterial", "Materials/Light022OffMaterial") {}

    static void describe(ClassBuilder<Light022Controller>& c) { describeLight(c); }
};

} // namespace voltikon::game
