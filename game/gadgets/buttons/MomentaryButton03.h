#pragma once
// The momentary button of chapter three: Button0302Controller and Button0304Controller, which differ in their
// clip, their sound and in whether a level script's clearing of `phase` re-arms them before the clip has
// ended.
#include "game/gadgets/Gadget03Common.h"

#include <string>

namespace voltikon::game {

struct MomentaryButton03Variant {
    const char* name;
    const char* clip;
    const char* sound;
    bool rearmsWhenCleared;
};

// Pressed from a touch-down until its press clip has ended; touch-downs while pressed are ignored.
class MomentaryButton03 : public TouchGadget03 {
  public:
    explicit MomentaryButton03(const MomentaryButton03Variant& v) : myAnim(v.clip), variant(v) {}

    bool phase = false;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<MomentaryButton03>& c, const MomentaryButton03Variant& v);

  private:
    const std::string myAnim;
    std::string mySound;
    bool prevPhase = false;
    const MomentaryButton03Variant& variant;
};

} // namespace voltikon::game
