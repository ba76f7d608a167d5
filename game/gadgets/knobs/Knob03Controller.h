#pragma once
// The free-turning knob of chapter three: Knob0301Controller to Knob0304Controller. They differ only in their
// bone and its axes and in three small details, which each gives in its variant row.
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

struct Knob03Variant {
    const char* name;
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
    explicit Knob03Controller(const Knob03Variant& v) : variant(v) {}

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

    static void describe(ClassBuilder<Knob03Controller>& c, const Knob03Variant& v);

  private:
    bool limited() const { return min != 0.0f || max != 0.0f; }
    void showAngle(float angle);

    const Knob03Variant& variant;
};

} // namespace voltikon::game
