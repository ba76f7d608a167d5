#pragma once
// The momentary button shared by Button0302Controller and Button0304Controller, which differ in their clip,
// their sound and in whether a level script's clearing of `phase` re-arms them before the clip has ended.
#include "game/gadgets/Gadget03Common.h"

#include <string>

namespace voltikon::game {

struct MomentaryButton03Variant {
    const char* clip;
    const char* sound;
    bool rearmsWhenCleared;
};

// Pressed from a touch-down until its press clip has ended; touch-downs while pressed are ignored.
class MomentaryButton03 : public Behaviour {
  public:
    bool phase = false;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
    const std::string myAnim;
    std::string mySound;
    bool prevPhase = false;

  public:
    void start() override;
    void update() override;

  protected:
    explicit MomentaryButton03(const MomentaryButton03Variant& v) : myAnim(v.clip), variant(v) {}

    template <class T> static void describeButton(ClassBuilder<T>& c) {
        using B = MomentaryButton03;
        c.field("phase", static_cast<bool T::*>(&B::phase), voltikon::Traced);
        gadget::referenceField(c, "inputController",
                               static_cast<InputController * T::*>(&B::inputController));
        gadget::referenceField(c, "audioSource", static_cast<AudioSource * T::*>(&B::audioSource));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&B::finished));
        c.field("sfxVolume", static_cast<float T::*>(&B::sfxVolume));
        gadget::referenceField(c, "myAnimation", static_cast<Animation * T::*>(&B::myAnimation));
        c.property(
            "myAnim", FieldKind::String, [](const T& t) { return Value(static_cast<const B&>(t).myAnim); },
            [](T&, const Value&) { throw std::invalid_argument("a constant of the button"); });
        c.field("mySound", static_cast<std::string T::*>(&B::mySound))
            .field("prevPhase", static_cast<bool T::*>(&B::prevPhase));
    }

  private:
    const MomentaryButton03Variant& variant;
};

} // namespace voltikon::game
