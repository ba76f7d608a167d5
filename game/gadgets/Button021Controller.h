#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

// Push-on, push-off button: each touch-down toggles `phase`, a swipe sets it (up or right on, down or left
// off), and every change, also one a level script writes, plays its clip and "Sounds/button_02".
class Button021Controller : public Behaviour {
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

    static void describe(ClassBuilder<Button021Controller>& c);
};

} // namespace voltikon::game
