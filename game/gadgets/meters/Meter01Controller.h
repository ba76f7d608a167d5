#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Needle meter: level scripts write a target from -1 to 1 into `phase`; the needle (the first child) glides
// there at `speed` units per second and shows it as up to 60 degrees either side of its rest. A move always
// starts from the previous target, so a target written mid-move makes the needle jump there first.
class Meter01Controller : public Behaviour {
  public:
    float phase = 0.0f;

  private:
    float prevPhase = 0.0f;  // target of the current move
    float prevPhase2 = 0.0f; // start value of the current move

  public:
    float realPhase = 0.0f;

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

    static void describe(ClassBuilder<Meter01Controller>& c);
};

} // namespace voltikon::game
