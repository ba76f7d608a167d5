#pragma once
#include "game/gadgets/knobs/Knob03Controller.h"

namespace voltikon::game {

// Chapter-three knob like Knob0301Controller that leaves a playing sound running once the level is finished.
class Knob0303Controller : public Knob03Controller {
  public:
    static constexpr Knob03Variant kVariant{
        "Knob0303_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, false, false, false};
    Knob0303Controller() : Knob03Controller(kVariant) {}

    static void describe(ClassBuilder<Knob0303Controller>& c) { describeKnob(c); }
};

} // namespace voltikon::game
