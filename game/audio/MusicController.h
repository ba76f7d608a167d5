#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"

namespace voltikon::game {

// The background music player on "MusicController", one for the whole run. Which song plays is chosen by the
// menu through `actualSong`; this script fades the old song out, switches, and fades the new one in.
class MusicController : public Behaviour {
  public:
    ~MusicController() override;

    AudioClipRef actualSong;
    float musicVolume = 0.0f;
    float fadeTime = 1.0f;

    // The one live player. Cleared when its object goes, so the next engine of a process starts clean.
    static MusicController* instance;

    void awake() override;
    void start() override;
    void update() override;

  private:
    AudioClipRef prevSong;
    float prevMusicVolume = 0.0f;
    float startTime = 0.0f;
    bool instantChange = false;
    AudioSource* myAudioSource = nullptr;
};

} // namespace voltikon::game
