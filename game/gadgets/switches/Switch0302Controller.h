#pragma once
#include "game/gadgets/switches/Switch03Controller.h"

namespace voltikon::game {

// Chapter-three switch with the clips "Switch0302_On" and "Switch0302_Off".
class Switch0302Controller : public Switch03Controller {
  public:
    static constexpr Switch03Variant kVariant{"Switch0302_On", "Switch0302_Off"};
    Switch0302Controller() : Switch03Controller(kVariant) {}

    static void describe(ClassBuilder<Switch0302Controller>& c) { describeSwitch(c); }
};

} // namespace voltikon::game
