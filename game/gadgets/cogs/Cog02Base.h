#pragma once
// The cog wheel shared by Cog021Controller to Cog023Controller, one class per cog model.
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// A cog that shows the angle written into `phase`, turned about its own forward axis and with the pivot when
// the view is orbited. It takes no input and keeps following `phase` after the level is finished.
class Cog02Base : public Behaviour {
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

  protected:
    Cog02Base() = default;

    template <class T> static void describeCog(ClassBuilder<T>& c) {
        using B = Cog02Base;
        gadget::referenceField(c, "inputController",
                               static_cast<InputController * T::*>(&B::inputController));
        c.field("phase", static_cast<float T::*>(&B::phase), voltikon::Traced)
            .field("prevPhase", static_cast<float T::*>(&B::prevPhase))
            .field("realPhase", static_cast<float T::*>(&B::realPhase))
            .field("rotationStart", static_cast<float T::*>(&B::rotationStart));
        gadget::rotationField(c, "originalRotation", static_cast<Quat T::*>(&B::originalRotation));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&B::finished));
        gadget::referenceField(c, "cameraPivot", static_cast<GameObject * T::*>(&B::cameraPivot));
    }
};

} // namespace voltikon::game
