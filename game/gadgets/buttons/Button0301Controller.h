#pragma once
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

// Illuminated toggle button: each touch-down (or a level-script write of the other value) toggles it. Turning
// off shows at once; the lamp of turning on lights only once the switching-on clip has ended.
class Button0301Controller : public TouchGadget03 {
  public:
    bool phase = false;

  private:
    std::array<std::string, 2> myAnim; // switching on, switching off
    Light* myLight = nullptr;
    std::string mySound;
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

    // Whether its lamp is lit: on, and the switching-on clip has ended.
    bool lit() const { return myLight != nullptr && myLight->enabled(); }

    static void describe(ClassBuilder<Button0301Controller>& c);
};

} // namespace voltikon::game
