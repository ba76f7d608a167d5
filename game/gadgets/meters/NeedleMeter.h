#pragma once
// The needle meter: Meter01Controller (chapter one, -1 to 1 over 60 degrees either side of its rest) and
// Meter021Controller (chapter two, 0 to 1 over half a turn, with `instantSet`).
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

struct NeedleMeterVariant {
    const char* name;
    float lo, hi;         // the scale `phase` is kept within
    float degreesPerUnit; // turn of the needle per unit of `phase`
    bool instantSettable; // has `instantSet`
};

// Level scripts write a target into `phase`; the needle (the first child) glides there at `speed` units per
// second, or, when a script sets `instantSet`, is put there in the next step. A move always starts from the
// previous target, so a target written mid-move makes the needle jump there first. It takes no input and
// keeps following `phase` after the level is finished.
class NeedleMeter : public Behaviour {
  public:
    explicit NeedleMeter(const NeedleMeterVariant& v) : variant(v) {}

    bool instantSet = false;
    float phase = 0.0f;

  private:
    float prevPhase = 0.0f;  // target of the current move
    float prevPhase2 = 0.0f; // start value of the current move

  public:
    float realPhase = 0.0f; // the value the needle shows now

  private:
    float moveStart = 0.0f;
    Quat originalRotation = identityQuat();

  public:
    float speed = 1.0f;

  private:
    GameObject* indicator = nullptr;
    GameObject* cameraPivot = nullptr;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<NeedleMeter>& c, const NeedleMeterVariant& v);

  private:
    void showValue(float v);

    const NeedleMeterVariant& variant;
};

} // namespace voltikon::game
