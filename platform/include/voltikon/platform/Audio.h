#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Dsp.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <span>
#include <utility>
#include <vector>

namespace voltikon {

constexpr int kAudioSampleRate = 44100;

// A clip's length is known from the start; its samples may come later (sounds are rendered from their recipes
// away from the frames). Until they are there the clip plays as silence of the same length, so the game runs
// the same whether or not they are.
struct AudioClip {
    std::string name;
    int sampleRate = kAudioSampleRate;
    std::size_t frames = 0;     // length in samples
    std::vector<float> samples; // mono; read only once ready()
    bool ducksMusic = false;    // a jingle: the music steps back while it sounds
    float length() const { return sampleRate > 0 ? static_cast<float>(frames) / sampleRate : 0.0f; }
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Once, from whichever thread rendered them; `s` has `frames` samples.
    void setSamples(std::vector<float> s) {
        samples = std::move(s);
        ready_.store(true, std::memory_order_release);
    }

  private:
    std::atomic<bool> ready_{false};
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer;

// Which fader of the mix a source is on: the music, the effects of the machines, the interface's clicks.
enum class AudioBus : std::uint8_t { Effects, Music, Interface };

// A sound source on a scene object. The main voice is what play()/stop()/isPlaying() control; one-shots
// overlap it and each other and end by themselves.
class AudioSource : public Component {
  public:
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    AudioBus bus = AudioBus::Effects;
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
// ends. What a voice sounds like (its pan, its small random change of pitch and gain, a loop's random start,
// whether it is one too many of its clip to be heard) touches only the output: which voices play, and for
// how long, is the same whether anyone listens or not.
class AudioMixer {
  public:
    static constexpr int kMaxVoices = 64;
    // Voices of one clip heard at once; older ones go on silently (a row of identical loops only adds up).
    static constexpr int kMaxHeardPerClip = 2;
    // The mix is lowered by this much before the limiter, so that only rare peaks reach it.
    static constexpr float kHeadroom = 0.5f; // -6 dB
    // The limiter keeps the true peak of the output under -1 dBTP, with a margin for the meter's own
    // reconstruction.
    static constexpr float kCeiling = 0.8414f; // -1.5 dBTP
    // How far the music steps back under a jingle.
    static constexpr float kDuckGain = 0.5623f; // -5 dB
    AudioMixer();
    // Advance by dt seconds. When out is given, mixes that many stereo-interleaved samples into it.
    void advance(float dt);
    // Mixes the samples produced since the last call into the pending output buffer (desktop backends pull).
    void setOutputEnabled(bool e) { outputEnabled_ = e; }
    // Takes up to maxFrames mixed stereo frames (interleaved) produced by advance().
    std::size_t drainOutput(float* dst, std::size_t maxFrames);
    float masterVolume = 1.0f;
    // The three faders, indexed by AudioBus.
    std::array<float, 3> busGain{1.0f, 1.0f, 1.0f};
    // The smallest gain the limiter applied since the last call (1: it did nothing).
    float takeLimiterGain() { return limiter_.takeMinimumGain(); }
    // Frames of output mixed since the start.
    std::uint64_t framesMixed() const { return framesMixed_; }

    // Used by AudioSource. `pan` runs from -1 (left) to 1 (right).
    void startVoice(AudioSource* src, AudioClipRef clip, float scale, bool main, bool loop, float pan = 0.0f);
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
        // Output only: the channels' gains (pan and variation), the read rate (pitch variation) and where
        // in the clip reading starts (a loop's random start), and the start's serial number (newest heard).
        float gainL = 1.0f, gainR = 1.0f;
        double rate = 1.0;
        double offset = 0.0;
        std::uint64_t serial = 0;
    };
    // Variation draws from the mixer's own generator, seeded once: the game's stream stays untouched.
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    float uniform(); // in [-1, 1)
    std::uint64_t serial_ = 0;
    dsp::TruePeakLimiter limiter_{kCeiling, 0.08f, kAudioSampleRate};
    float duck_ = 1.0f; // the music's present step back
    std::uint64_t framesMixed_ = 0;
    bool heard(const Voice& v) const;
    Voice voices_[kMaxVoices];
    // Voices at and past this index are all idle, so the loops of every frame stop at the last live one.
    int live_ = 0;
    std::span<Voice> live() { return {voices_, std::size_t(live_)}; }
    std::span<const Voice> live() const { return {voices_, std::size_t(live_)}; }
    void trimLive();
    double sampleClock_ = 0;
    // Starts per clip, in a list with room for every clip a game has, so a first play allocates nothing.
    std::vector<std::pair<AudioClipRef, int>> playCounts_;
    bool outputEnabled_ = false;
    std::vector<float> output_;
    std::size_t outputRead_ = 0;
};

} // namespace voltikon
