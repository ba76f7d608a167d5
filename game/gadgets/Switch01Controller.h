#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

// Two-position toggle switch: a touch-down flips it, a swipe up or right turns it on, down or left off.
// Any change of phase, the level script's included, is shown with its clip and sound.
class Switch01Controller : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;

  public:
    bool phase = false;

  private:
    bool prevPhase = false;
    std::array<std::string, 2> myAnim; // to on, to off
    LevelFinished* finished = nullptr;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Switch01Controller>& c);
};

} // namespace voltikon::game
