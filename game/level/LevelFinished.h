#pragma once
#include "voltikon/platform/Component.h"

namespace voltikon::game {

// The level's completion flag on "LevelController": set by the level script when the machine is on; gadgets
// stop reacting once it is set. Nothing sets it back.
class LevelFinished : public Behaviour {
  public:
    bool finished = false;
};

} // namespace voltikon::game
