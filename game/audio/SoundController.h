#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"

namespace voltikon::game {

// Owner of the shared effect source on "SoundController", one for the whole run. Scripts play their one-shot
// effects on its audio source with `sfxVolume` as the scale; this script keeps the source volume in step.
class SoundController : public Behaviour {
  public:
    ~SoundController() override;

    float sfxVolume = 0.0f;

    // The one live player. Cleared when its object goes, so the next engine of a process starts clean.
    static SoundController* instance;

    void awake() override;
    void start() override;
    void update() override;

  private:
    float prevSfxVolume = 0.0f;
    AudioSource* myAudioSource = nullptr;
};

} // namespace voltikon::game
