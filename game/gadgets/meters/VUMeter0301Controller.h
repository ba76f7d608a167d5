#pragma once
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

// Level meter: the needle follows `phase` (0 to 1) at `speed` units per second and swings through 84 degrees
// over the whole range. Frozen once the level is finished.
class VUMeter0301Controller : public Behaviour {
  public:
    float phase = 0.0f;
    float speed = 1.0f;
    float realPhase = 0.0f;

  private:
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    float prevPhase = 0.0f;
    GameObject* animBone = nullptr;

  public:
    static constexpr float kSwing = 84.0f; // degrees over the whole range

    void start() override;
    void update() override;

    static void describe(ClassBuilder<VUMeter0301Controller>& c);
};

} // namespace voltikon::game
