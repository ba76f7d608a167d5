#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

// Two-position toggle switch with one sound both ways; otherwise as Switch01Controller.
class Switch02Controller : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;

  public:
    bool phase = false;

  private:
    bool prevPhase = false;
    std::string mySound;
    std::array<std::string, 2> myAnim; // to on, to off
    LevelFinished* finished = nullptr;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Switch02Controller>& c);
};

} // namespace voltikon::game
