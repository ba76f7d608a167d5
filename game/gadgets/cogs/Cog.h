#pragma once
// The cog wheel of chapter two: Cog021Controller to Cog023Controller, one name per cog model, the same in all
// else.
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

struct CogVariant {
    const char* name;
};

// A cog that shows the angle written into `phase`, turned about its own forward axis and with the pivot when
// the view is orbited. It takes no input and keeps following `phase` after the level is finished.
class Cog : public Behaviour {
  public:
    explicit Cog(const CogVariant&) {}

  private:
    InputController* inputController = nullptr; // kept, not used

  public:
    float phase = 0.0f;

  private:
    float prevPhase = 0.0f; // the angle last taken over from phase

  public:
    float realPhase = 0.0f; // the angle shown now

  private:
    float rotationStart = 0.0f; // time of the last change of phase
    Quat originalRotation = identityQuat();
    LevelFinished* finished = nullptr; // kept, not used
    GameObject* cameraPivot = nullptr;
    static constexpr float moveTime = 1.0f;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Cog>& c, const CogVariant& v);
};

} // namespace voltikon::game
