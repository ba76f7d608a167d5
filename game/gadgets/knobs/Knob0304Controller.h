#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"

namespace voltikon::game {

// Chapter-three knob whose bone turns about its own forward axis; `realPhase` follows the finger too.
class Knob0304Controller : public Knob03Controller {
  public:
    static constexpr Knob03Variant kVariant{
        "Knob0304_armature/Bone.001", {90, 0, 0}, {0, 0, 1}, true, false, true};
    Knob0304Controller() : Knob03Controller(kVariant) {}

    static void describe(ClassBuilder<Knob0304Controller>& c) { describeKnob(c); }
};

} // namespace voltikon::game
