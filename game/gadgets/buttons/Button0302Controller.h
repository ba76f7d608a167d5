#pragma once
#include "game/gadgets/buttons/MomentaryButton03.h"

namespace voltikon::game {

// Momentary button that a level script re-arms at once by clearing `phase`, even while its press clip runs.
class Button0302Controller : public MomentaryButton03 {
  public:
    static constexpr MomentaryButton03Variant kVariant{"Button0302_press", "Sounds/button_97", true};
    Button0302Controller() : MomentaryButton03(kVariant) {}

    static void describe(ClassBuilder<Button0302Controller>& c) { describeButton(c); }
};

} // namespace voltikon::game
