#pragma once
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

// Hold button: pressed from the touch-down until the finger lifts, wherever it has slid meanwhile. A level
// script's write to `phase` does not move it.
class Button0305Controller : public TouchGadget03 {
  public:
    bool phase = false;

  private:
    std::array<std::string, 2> myAnim; // going down, coming back up
    std::string mySound;
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

    static void describe(ClassBuilder<Button0305Controller>& c);
};

} // namespace voltikon::game
