#pragma once
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

// Toggle button with a green lens. While `active` is false it still shows a press, but springs back once the
// press clip has ended and never turns on.
class Button0303Controller : public TouchGadget03 {
  public:
    bool phase = false;
    bool active = true;

  private:
    std::array<std::string, 2> myAnim; // turning on, turning off
    std::string mySound;
    bool inactivepress = false;
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

    // Whether an inactive press is being shown: from the touch-down until the button has sprung back.
    bool springingBack() const { return inactivepress; }

    static void describe(ClassBuilder<Button0303Controller>& c);
};

} // namespace voltikon::game
