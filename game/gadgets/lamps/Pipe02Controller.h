#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Glowing pipe: shows the colour written into `phase` as the emission colour of the second material of its
// renderer. It takes no input; once the level is finished it keeps the last colour shown.
class Pipe02Controller : public Behaviour {
  private:
    InputController* inputController = nullptr; // kept, not used
    LevelFinished* finished = nullptr;
    MaterialRef emissionMaterial;

  public:
    Vec4 phase{0.0f, 0.0f, 0.0f, 1.0f};

  private:
    Vec4 prevPhase{0.0f, 0.0f, 0.0f, 1.0f}; // the colour last shown

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Pipe02Controller>& c);
};

} // namespace voltikon::game
