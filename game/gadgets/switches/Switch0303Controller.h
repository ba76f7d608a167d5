#pragma once
#include "game/gadgets/switches/Switch03Controller.h"

namespace voltikon::game {

// Chapter-three switch with the clips "Switch0303_On" and "Switch0303_Off".
class Switch0303Controller : public Switch03Controller {
  public:
    static constexpr Switch03Variant kVariant{"Switch0303_On", "Switch0303_Off"};
    Switch0303Controller() : Switch03Controller(kVariant) {}

    static void describe(ClassBuilder<Switch0303Controller>& c) { describeSwitch(c); }
};

} // namespace voltikon::game
