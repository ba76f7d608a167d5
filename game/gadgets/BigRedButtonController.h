#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <string>

namespace voltikon::game {

// Big red button: the first touch-down presses it for good; only a level script can clear it again.
class BigRedButtonController : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;

  public:
    bool phase = false;

  private:
    std::string mySound;
    std::string myAnim;
    LevelFinished* finished = nullptr;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<BigRedButtonController>& c);
};

} // namespace voltikon::game
