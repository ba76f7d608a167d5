#pragma once
#include "game/gadgets/levers/DragCoast.h"

namespace voltikon::game {

// Lever on its handle object ("Lever01_1/Lever01/Handle"): `phase` 0 to 1. The handle follows the finger,
// runs on after a moving release, can be held to a small play around where a drag began (`freezed`), and
// swings in 0.3 s to a value a level script writes. A continuous sound (the handle source's own clip) plays
// while it moves and fades out when it slows. It stands on the drag-and-coast mechanism shared with the
// chapter-two lever, valve and wheel; its own part is the finger's travel and the hold limit.
class Lever01Controller : public DragCoast {
  public:
    Lever01Controller();

    bool freezed = false;
    float freezediff = 0.1f;

    void awake() override;

    static void describe(ClassBuilder<Lever01Controller>& c);

  private:
    float dragOffset() override;
    bool limitDrag(float& v) override;

    float swipeSensitivity = 0.0f; // finger travel in pixels for the whole range
};

} // namespace voltikon::game
