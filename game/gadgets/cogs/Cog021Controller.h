#pragma once
#include "game/gadgets/cogs/Cog02Base.h"

namespace voltikon::game {

// Cog wheel for the cog021 model; behaves as every chapter-two cog.
class Cog021Controller : public Cog02Base {
  public:
    static void describe(ClassBuilder<Cog021Controller>& c) { describeCog(c); }
};

} // namespace voltikon::game
