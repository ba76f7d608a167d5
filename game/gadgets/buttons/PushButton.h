#pragma once
// The push button: Button01Controller and Button022Controller spring back once their press clip has ended;
// BigRedButtonController stays pressed until the level script releases it.
#include "game/gadgets/GadgetCommon.h"

#include <string>

namespace voltikon::game {

struct PushButtonVariant {
    const char* name;
    const char* sound; // played at each press
    const char* clip;  // the press clip
    bool latches;      // stays pressed; the clip is not rewound and ends in the pressed pose
};

// Momentary: pressed from the touch-down until its press clip has finished; a touch-down while the clip plays
// restarts clip and sound. Latching: the first touch-down presses it for good; only a level script that
// clears `phase` lets the next touch-down press it again.
class PushButton : public Behaviour {
  public:
    explicit PushButton(const PushButtonVariant& v) : variant(v) {}

    bool phase = false;

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<PushButton>& c, const PushButtonVariant& v);

  private:
    const PushButtonVariant& variant;
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
    std::string mySound;
    std::string myAnim;
    LevelFinished* finished = nullptr;
};

} // namespace voltikon::game
