#pragma once
#include "game/gadgets/buttons/MomentaryButton03.h"

namespace voltikon::game {

// Momentary button that re-arms only once its press clip has ended; clearing `phase` earlier does not.
class Button0304Controller : public MomentaryButton03 {
  public:
    static constexpr MomentaryButton03Variant kVariant{"Button0304_press", "Sounds/button_99", false};
    Button0304Controller() : MomentaryButton03(kVariant) {}

    static void describe(ClassBuilder<Button0304Controller>& c) { describeButton(c); }
};

} // namespace voltikon::game
