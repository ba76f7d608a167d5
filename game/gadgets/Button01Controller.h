#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <string>

namespace voltikon::game {

// Momentary push button: pressed from the touch-down until its press clip has finished. A touch-down while
// the clip plays restarts clip and sound, so the press lasts longer.
class Button01Controller : public Behaviour {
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

    static void describe(ClassBuilder<Button01Controller>& c);
};

} // namespace voltikon::game
