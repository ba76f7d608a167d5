#pragma once
#include "game/gadgets/levers/DragCoast.h"

namespace voltikon::game {

// Chapter-two valve on its handle object: `phase` is the handle's angle, 0 to 180 degrees. A finger circling
// the handle clockwise opens it degree for degree, counter-clockwise closes it; taking hold of a handle that
// runs on stops it.
class Pipe028Controller : public DragCoast {
  public:
    Pipe028Controller();

    void awake() override;

    static void describe(ClassBuilder<Pipe028Controller>& c);

  private:
    float dragOffset() override;
};

} // namespace voltikon::game
