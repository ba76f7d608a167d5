#pragma once
#include "game/gadgets/switches/Switch03Controller.h"

namespace voltikon::game {

// Chapter-three switch with the clips "Switch0301_On" and "Switch0301_Off".
class Switch0301Controller : public Switch03Controller {
  public:
    static constexpr Switch03Variant kVariant{"Switch0301_On", "Switch0301_Off"};
    Switch0301Controller() : Switch03Controller(kVariant) {}

    static void describe(ClassBuilder<Switch0301Controller>& c) { describeSwitch(c); }
};

} // namespace voltikon::game
