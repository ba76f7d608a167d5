#pragma once
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

// Hold button: pressed from the touch-down until the finger lifts, wherever it has slid meanwhile. A level
// script's write to `phase` does not move it.
class Button0305Controller : public Behaviour {
  public:
    bool phase = false;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
    std::array<std::string, 2> myAnim; // going down, coming back up
    std::string mySound;
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

    static void describe(ClassBuilder<Button0305Controller>& c);
};

} // namespace voltikon::game
