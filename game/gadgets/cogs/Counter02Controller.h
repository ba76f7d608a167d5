#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Two-digit mechanical counter: rolls at `counterSpeed` units per second towards the value written into
// `phase` and clicks once per whole number it crosses. The units wheel (second child) turns with the value,
// the tens wheel (first child) moves one digit while the units go from 9 to 10. It takes no input and keeps
// following `phase` after the level is finished.
class Counter02Controller : public Behaviour {
  private:
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f; // scale of each click

  public:
    float phase = 0.0f;
    float realPhase = 0.0f;
    float counterSpeed = 3.0f;

  private:
    float prevPhase = 0.0f;                 // the target taken over from phase
    GameObject* wheel1 = nullptr;           // tens
    GameObject* wheel2 = nullptr;           // units
    Quat originalRotation = identityQuat(); // rest orientation of both wheels
    GameObject* cameraPivot = nullptr;
    float tmp = 0.0f; // realPhase at the start of this frame's step

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Counter02Controller>& c);

  private:
    void showWheel(GameObject& wheel, float degrees);
};

} // namespace voltikon::game
