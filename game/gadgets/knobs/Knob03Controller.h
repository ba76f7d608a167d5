#pragma once
// The free-turning knob shared by Knob0301Controller to Knob0304Controller. They differ only in their bone
// and its axes and in three small details, which each class gives as its variant.
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

struct Knob03Variant {
    const char* bone;   // under the knob's own object
    Vec3 boneEuler;     // the bone's local Euler angles at angle 0 ...
    Vec3 bonePerDegree; // ... plus this times the angle
    bool stopsSoundWhenFinished;
    bool clearsLastDiffWhileTurning;
    bool realPhaseFollowsFinger;
};

// Rotary knob turned freely by a finger circling it, optionally held between `min` and `max`; a level script
// writes a target angle into `phase`, and the knob turns there by itself at `speed` degrees per second.
class Knob03Controller : public Behaviour {
  public:
    float phase = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    float speed = 200.0f;
    float realPhase = 0.0f;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    static constexpr float minSoundPlayDist = 0.5f;
    static constexpr float kNoDiff = 1000.0f;
    float lastDiff = kNoDiff;
    GameObject* animBone = nullptr;
    float prevPhase = 0.0f;
    float lastPhase = 0.0f;
    float temp = 0.0f;
    bool rotation = false;

  public:
    // A finger holds the knob: from its first held frame until the frame in which it lifts.
    bool inUse() const { return rotation; }

    void awake() override;
    void update() override;

  protected:
    explicit Knob03Controller(const Knob03Variant& v) : variant(v) {}

    template <class T> static void describeKnob(ClassBuilder<T>& c) {
        using K = Knob03Controller;
        c.field("phase", static_cast<float T::*>(&K::phase), voltikon::Traced)
            .field("min", static_cast<float T::*>(&K::min))
            .field("max", static_cast<float T::*>(&K::max))
            .field("speed", static_cast<float T::*>(&K::speed))
            .field("realPhase", static_cast<float T::*>(&K::realPhase));
        gadget::referenceField(c, "inputController",
                               static_cast<InputController * T::*>(&K::inputController));
        gadget::referenceField(c, "audioSource", static_cast<AudioSource * T::*>(&K::audioSource));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&K::finished));
        c.field("sfxVolume", static_cast<float T::*>(&K::sfxVolume))
            .field("lastDiff", static_cast<float T::*>(&K::lastDiff));
        gadget::referenceField(c, "animBone", static_cast<GameObject * T::*>(&K::animBone));
        c.field("prevPhase", static_cast<float T::*>(&K::prevPhase))
            .field("lastPhase", static_cast<float T::*>(&K::lastPhase))
            .field("temp", static_cast<float T::*>(&K::temp))
            .field("rotation", static_cast<bool T::*>(&K::rotation));
        c.property(
            "inUse", FieldKind::Bool, [](const T& t) { return Value(t.inUse()); },
            [](T&, const Value&) { throw std::invalid_argument("inUse is read only"); });
    }

  private:
    bool limited() const { return min != 0.0f || max != 0.0f; }
    void showAngle(float angle);

    const Knob03Variant& variant;
};

} // namespace voltikon::game
