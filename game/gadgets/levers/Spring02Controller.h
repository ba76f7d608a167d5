#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Wind-up key: a finger turning clockwise around the handle (the object's first child) winds `phase` up to
// `phaseMax` degrees; let go, it unwinds by `speed` degrees every frame back to 0, with its source's running
// sound from the moment a finger takes it until it is back at 0 and free.
class Spring02Controller : public Behaviour {
  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float volume = 0.0f; // of the shared effect source, when the spring was made
    LevelFinished* finished = nullptr;
    GameObject* handle = nullptr;
    Quat originalRotation = identityQuat(); // the handle's world orientation at angle 0
    GameObject* cameraPivot = nullptr;
    bool boost = false; // a finger holds the handle
    float boostStartPhase = 0.0f;

  public:
    float speed = 1.0f;
    float phaseMax = 360.0f;
    float phase = 0.0f;

  private:
    bool playing = false;

  public:
    void awake() override;
    void update() override;

    // A finger holds the handle, as of the spring's last frame: what the last change of `phase` came from.
    bool held() const { return boost; }

    static void describe(ClassBuilder<Spring02Controller>& c);

  private:
    void showPhase();
};

} // namespace voltikon::game
