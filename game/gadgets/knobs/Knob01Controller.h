#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

// Three-position rotary knob. A tap (touch-down and lift without a position change) steps to the next
// position, bouncing between 0 and 2; turning the finger around the knob sets the position directly.
class Knob01Controller : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;

  public:
    int phase = 0;

  private:
    int prevPhase = 0;
    int direction = 1;
    std::string mySound;
    // 0 to 1, to 2, 2 to 1, to 0 (the names count positions from 1)
    std::array<std::string, 4> myAnim;
    LevelFinished* finished = nullptr;
    bool pressed = false;
    int turnStart = -1;
    static constexpr float turnSensitivity = 40.0f; // degrees per position step

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Knob01Controller>& c);

  private:
    void turn(float angle);
};

} // namespace voltikon::game
