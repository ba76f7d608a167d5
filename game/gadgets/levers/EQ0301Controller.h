#pragma once
#include "game/gadgets/levers/EQ03Controller.h"

namespace voltikon::game {

// Equaliser fader travelling 0.0328 units along its local y axis.
class EQ0301Controller : public EQ03Controller {
  public:
    static constexpr EQ03Variant kVariant{{0, 0, 8.881784e-17}, {0, 0.0328, 0}};
    EQ0301Controller() : EQ03Controller(kVariant) {}

    static void describe(ClassBuilder<EQ0301Controller>& c) { describeFader(c); }
};

} // namespace voltikon::game
