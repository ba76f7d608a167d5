#pragma once
// The lever on its handle object: Lever01Controller (chapter one, "Lever01_1/Lever01/Handle") and
// Lever02Controller (chapter two). Only the chapter-one lever can be held near where a drag began.
#include "game/gadgets/levers/DragCoast.h"

namespace voltikon::game {

struct LeverVariant {
    const char* name;
    bool holdable; // has `freezed` and `freezediff`
};

// `phase` 0 to 1, 60 degrees of swing. The handle follows the finger (up or right raises it) over 22 % of the
// screen height for the whole range, runs on after a moving release, and swings in 0.3 s to a value a level
// script writes. A holdable lever keeps a drag to a small play around where it began (`freezed`); otherwise
// every drag may take it over its whole range. A continuous sound (the handle source's own clip) plays while
// it moves and fades out when it slows. It stands on the drag-and-coast mechanism shared with the valve and
// the wheel; its own part is the finger's travel and the hold limit.
class Lever : public DragCoast {
  public:
    explicit Lever(const LeverVariant& v);

    bool freezed = false;
    float freezediff = 0.1f;

    void awake() override;

    static void describe(ClassBuilder<Lever>& c, const LeverVariant& v);

  private:
    float dragOffset() override;
    bool limitDrag(float& v) override;

    float swipeSensitivity = 0.0f; // finger travel in pixels for the whole range
};

} // namespace voltikon::game
