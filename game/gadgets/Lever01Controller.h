#pragma once
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// Lever on its handle object ("Lever01_1/Lever01/Handle"): `phase` 0 to 1. The handle follows the finger,
// runs on after a moving release, can be held to a small play around where a drag began (`freezed`), and
// swings in 0.3 s to a value a level script writes. A continuous sound (the handle source's own clip) plays
// while it moves and fades out when it slows.
class Lever01Controller : public Behaviour {
  public:
    float phase = 0.0f;
    bool freezed = false;
    float freezediff = 0.1f;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    Quat originalRotation = identityQuat(); // world orientation at position 0
    GameObject* cameraPivot = nullptr;
    float swipeSensitivity = 0.0f; // finger travel in pixels for the whole range
    float sfxVolume = 0.0f;
    float prevPhase = 0.0f; // where the current drag began, or the position last settled
    bool inMove = false;
    float lastDelta = 0.0f; // old minus new phase in the last drag frame
    bool soundFadeOutInProgress = false;
    float soundFadeStart = 0.0f;

  public:
    float acceleration = 0.0f; // run-on step per frame

  private:
    bool codeMove = false;
    float codeMoveStart = 0.0f;
    bool kill = false;

    static constexpr float soundFadeOutTime = 0.6f;
    static constexpr float soundRetryTime = 0.1f;
    static constexpr float accelerationDeltaLimit = 0.0005f;
    static constexpr float accelerationDeltaMultiplier = 2.2f;
    static constexpr float codeMoveTime = 0.3f;

  public:
    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Lever01Controller>& c);

  private:
    void fadeOutSound();
    void startSound();
    void startFadeOut();
    void showPosition(float v);
    void drag();
    void settle();
};

} // namespace voltikon::game
