#pragma once
#include "game/gadgets/levers/DragCoast.h"

namespace voltikon::game {

// Chapter-two hand wheel on its own object: `phase` is its angle in degrees, turned by a finger circling it,
// without end or between `minRot` and `maxRot` while `enableMinMaxRot` is set. While a level script holds
// `stop`, the wheel only wiggles 15 degrees either way from its settled angle, and neither runs on nor
// follows written angles.
class Wheel02Controller : public DragCoast {
  public:
    Wheel02Controller();

    bool stop = false;
    bool enableMinMaxRot = false;
    float minRot = -180.0f;
    float maxRot = 180.0f;

    void awake() override;

    static void describe(ClassBuilder<Wheel02Controller>& c);

  private:
    float dragOffset() override;
    bool keepsReferenceOnGrab() const override { return stop; }
    bool limitDrag(float& v) override;
    float limitAtRest(float v) const override { return v; }
    bool limitRunOn(float& v) const override;
    bool restsLocked() override;
    bool endsMoveAt(float v) override;

    // The limit clamp; true when it changed the value.
    bool clampToLimits(float& v) const;

    bool stopped = false; // the lock was applied at the last release and not yet lifted

    static constexpr float lockPlay = 15.0f; // degrees either way a locked wheel can be wiggled
};

} // namespace voltikon::game
