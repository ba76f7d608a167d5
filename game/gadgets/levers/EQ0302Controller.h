#pragma once
#include "game/gadgets/levers/EQ03Controller.h"

namespace voltikon::game {

// Equaliser fader travelling 0.058 units along its local z axis.
class EQ0302Controller : public EQ03Controller {
  public:
    static constexpr EQ03Variant kVariant{{0, 0, 0}, {0, 0, 0.058}};
    EQ0302Controller() : EQ03Controller(kVariant) {}

    static void describe(ClassBuilder<EQ0302Controller>& c) { describeFader(c); }
};

} // namespace voltikon::game
