#pragma once
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

// Two-position knob: a touch-down toggles `phase` (the second position), a swipe sets it; every change plays
// its clip and "Sounds/knob_02" at the volume the scene gave its source, with no effect-volume scale.
class Knob02Controller : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    Animation* myAnimation = nullptr;

  public:
    bool phase = false;

  private:
    bool prevPhase = false;
    std::string mySound;
    std::array<std::string, 2> myAnim; // to the second position, back
    LevelFinished* finished = nullptr;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Knob02Controller>& c);
};

} // namespace voltikon::game
