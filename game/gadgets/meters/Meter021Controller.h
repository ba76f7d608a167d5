#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Needle meter for 0 to 1 over half a turn: the needle (first child) moves to `phase` at `speed` units per
// second, or, when a script sets `instantSet`, is put there in the next step. It takes no input and keeps
// following `phase` after the level is finished.
class Meter021Controller : public Behaviour {
  public:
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

    static void describe(ClassBuilder<Meter021Controller>& c);

  private:
    void showValue(float v);
};

} // namespace voltikon::game
