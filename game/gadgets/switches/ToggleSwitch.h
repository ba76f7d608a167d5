#pragma once
// The two-position toggle switch: Switch01Controller (a sound each way), Switch02Controller and
// Button021Controller (one sound both ways), and the chapter-two knob Knob02Controller (one sound, at the
// volume the scene gave its source).
#include "game/gadgets/GadgetCommon.h"

#include <array>
#include <string>

namespace voltikon::game {

struct ToggleSwitchVariant {
    const char* name;
    const char* soundOn;  // the one sound, for a switch with one
    const char* soundOff; // nullptr for a switch with one sound, which it keeps in `mySound`
    const char* clipOn;
    const char* clipOff;
    bool sceneVolume; // plays at its source's own volume, without the effect volume (and has no `sfxVolume`)
};

// A touch-down flips it, a swipe up or right turns it on, down or left off. Any change of phase, the level
// script's included, is shown with its clip and sound.
class ToggleSwitch : public Behaviour {
  public:
    explicit ToggleSwitch(const ToggleSwitchVariant& v) : variant(v) {}

    bool phase = false;

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<ToggleSwitch>& c, const ToggleSwitchVariant& v);

  private:
    const ToggleSwitchVariant& variant;
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
    bool prevPhase = false;
    std::string mySound;
    std::array<std::string, 2> myAnim; // to on, to off
    LevelFinished* finished = nullptr;
};

} // namespace voltikon::game
