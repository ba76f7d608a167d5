#pragma once
#include "game/gadgets/cogs/Cog02Base.h"

namespace voltikon::game {

// Cog wheel for the cog023 model; behaves as every chapter-two cog.
class Cog023Controller : public Cog02Base {
  public:
    static void describe(ClassBuilder<Cog023Controller>& c) { describeCog(c); }
};

} // namespace voltikon::game
