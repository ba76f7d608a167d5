#pragma once
// The toggle switch of chapter three: Switch0301Controller to Switch0303Controller, which differ only in
// their clips.
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

struct Switch03Variant {
    const char* name;
    const char* onClip;
    const char* offClip;
};

// Two-position switch flipped by touch-downs only (no swipe) and by level-script writes of the other value.
// Silent, though it sets the effect volume on its audio source like the other gadgets.
class Switch03Controller : public TouchGadget03 {
  public:
    explicit Switch03Controller(const Switch03Variant& v) : variant(v) {}

    bool phase = false;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<Switch03Controller>& c, const Switch03Variant& v);

  private:
    std::array<std::string, 2> myAnim; // turning on, turning off
    bool prevPhase = false;
    const Switch03Variant& variant;
};

} // namespace voltikon::game
