#pragma once
// The toggle switch shared by Switch0301Controller to Switch0303Controller, which differ only in their clips.
#include "game/gadgets/Gadget03Common.h"

#include <array>
#include <string>

namespace voltikon::game {

struct Switch03Variant {
    const char* onClip;
    const char* offClip;
};

// Two-position switch flipped by touch-downs only (no swipe) and by level-script writes of the other value.
// Silent, though it sets the effect volume on its audio source like the other gadgets.
class Switch03Controller : public Behaviour {
  public:
    bool phase = false;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
    std::array<std::string, 2> myAnim; // turning on, turning off
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

  protected:
    explicit Switch03Controller(const Switch03Variant& v) : variant(v) {}

    template <class T> static void describeSwitch(ClassBuilder<T>& c) {
        using S = Switch03Controller;
        c.field("phase", static_cast<bool T::*>(&S::phase), voltikon::Traced);
        gadget::referenceField(c, "inputController",
                               static_cast<InputController * T::*>(&S::inputController));
        gadget::referenceField(c, "audioSource", static_cast<AudioSource * T::*>(&S::audioSource));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&S::finished));
        c.field("sfxVolume", static_cast<float T::*>(&S::sfxVolume));
        gadget::referenceField(c, "myAnimation", static_cast<Animation * T::*>(&S::myAnimation));
        c.field("myAnim", static_cast<std::array<std::string, 2> T::*>(&S::myAnim))
            .field("prevPhase", static_cast<bool T::*>(&S::prevPhase));
    }

  private:
    const Switch03Variant& variant;
};

} // namespace voltikon::game
