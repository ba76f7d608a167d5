#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <string>

namespace voltikon::game {

// Momentary push button: `phase` is true from a touch-down until its press clip "Button02_2_On" has run out;
// a touch-down while the clip plays restarts clip and sound and so extends the press.
class Button022Controller : public Behaviour {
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

    static void describe(ClassBuilder<Button022Controller>& c);
};

} // namespace voltikon::game
