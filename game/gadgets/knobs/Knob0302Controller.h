#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"

namespace voltikon::game {

// Chapter-three knob like Knob0301Controller that forgets the last automatic step while a finger turns it, so
// its next automatic turn always goes step by step.
class Knob0302Controller : public Knob03Controller {
  public:
    static constexpr Knob03Variant kVariant{
        "Knob0302_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, true, true, false};
    Knob0302Controller() : Knob03Controller(kVariant) {}

    static void describe(ClassBuilder<Knob0302Controller>& c) { describeKnob(c); }
};

} // namespace voltikon::game
