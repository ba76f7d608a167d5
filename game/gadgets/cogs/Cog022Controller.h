#pragma once
#include "game/gadgets/cogs/Cog02Base.h"

namespace voltikon::game {

// Cog wheel for the cog022 model; behaves as every chapter-two cog.
class Cog022Controller : public Cog02Base {
  public:
    static void describe(ClassBuilder<Cog022Controller>& c) { describeCog(c); }
};

} // namespace voltikon::game
