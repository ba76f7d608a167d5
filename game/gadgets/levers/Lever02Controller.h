#pragma once
#include "game/gadgets/levers/DragCoast.h"

namespace voltikon::game {

// Chapter-two lever on its handle object: `phase` 0 to 1, dragged up or right by the finger over 22 % of the
// screen height for the whole range, 60 degrees of swing. Unlike the chapter-one lever every drag may take it
// over its whole range.
class Lever02Controller : public DragCoast {
  public:
    Lever02Controller();

    void awake() override;

    static void describe(ClassBuilder<Lever02Controller>& c);

  private:
    float dragOffset() override;

    float swipeSensitivity = 0.0f; // finger travel in pixels for the whole range
};

} // namespace voltikon::game
