#pragma once
#include "voltikon/platform/Component.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace voltikon {

constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kAudioSampleRate;
    std::vector<float> samples; // mono
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer;

// A sound source on a scene object. The main voice is what play()/stop()/isPlaying() control; one-shots
// overlap it and each other and end by themselves.
class AudioSource : public Component {
  public:
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    AudioClipRef clip;

    void play();
    void stop();
    bool isPlaying() const;
    void playOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
    // Any voice of this source (main or one-shot) still sounding.
    bool isSounding() const;

    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onEnable() override;
    void onDisable() override;
    ~AudioSource() override;
};

// Software mixer advanced with game time. With a null device it still runs, so voices end when their clip
// ends.
class AudioMixer {
  public:
    static constexpr int kMaxVoices = 64;
    // Advance by dt seconds. When out is given, mixes that many stereo-interleaved samples into it.
    void advance(float dt);
    // Mixes the samples produced since the last call into the pending output buffer (desktop backends pull).
    void setOutputEnabled(bool e) { outputEnabled_ = e; }
    // Takes up to maxFrames mixed stereo frames (interleaved) produced by advance().
    std::size_t drainOutput(float* dst, std::size_t maxFrames);
    float masterVolume = 1.0f;

    // Used by AudioSource
    void startVoice(AudioSource* src, AudioClipRef clip, float scale, bool main, bool loop);
    void stopMain(AudioSource* src);
    void stopAll(AudioSource* src);
    bool mainPlaying(const AudioSource* src) const;
    bool anyPlaying(const AudioSource* src) const;
    int activeVoices() const;
    // How many times a clip of this name has started (scenario checks: "expect played button_01 == 1").
    int playCount(const std::string& clipName) const;

  private:
    struct Voice {
        AudioSource* source = nullptr;
        AudioClipRef clip;
        double position = 0; // in samples of the clip
        float scale = 1.0f;
        bool main = false;
        bool loop = false;
        bool active = false;
    };
    Voice voices_[kMaxVoices];
    double sampleClock_ = 0;
    std::unordered_map<std::string, int> playCounts_;
    bool outputEnabled_ = false;
    std::vector<float> output_;
    std::size_t outputRead_ = 0;
};

} // namespace voltikon
