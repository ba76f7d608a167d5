#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"

namespace voltikon::game {

// Chapter-three knob whose bone turns about its parent's up axis; it stops its sound once the level is
// finished.
class Knob0301Controller : public Knob03Controller {
  public:
    static constexpr Knob03Variant kVariant{
        "Knob0301_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, true, false, false};
    Knob0301Controller() : Knob03Controller(kVariant) {}

    static void describe(ClassBuilder<Knob0301Controller>& c) { describeKnob(c); }
};

} // namespace voltikon::game
