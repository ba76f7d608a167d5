#pragma once
// Small signal-processing pieces the mixer and the sound report share.
#include <array>
#include <cstddef>

namespace voltikon::dsp {

// Four-times oversampling of one channel, for peaks between samples: a digital-to-analogue converter
// reconstructs the wave through them, so a mix whose samples stay under full scale can still overshoot it.
class Oversampler4 {
  public:
    static constexpr int kTaps = 16; // per phase
    Oversampler4();
    // Pushes one sample; returns the largest magnitude of the sample kTaps / 2 pushes ago and of the four
    // reconstructed points between it and the one after it.
    float push(float x);
    void reset();

  private:
    std::array<float, kTaps> history_{};
    int at_ = 0;
};

// The master bus's brick-wall limiter: linked stereo, looking ahead kLookahead frames so that the gain is
// down before a peak arrives, then recovering over `releaseSeconds`. The peaks it keeps under its ceiling
// are the oversampled ones, so what leaves the mixer stays under the ceiling in true peak as well.
class TruePeakLimiter {
  public:
    static constexpr int kLookahead = 64;
    TruePeakLimiter(float ceiling, float releaseSeconds, int sampleRate);
    // One stereo frame in, the frame of kLookahead + the oversampler's delay frames ago out.
    void process(float& left, float& right);
    void reset();
    // The smallest gain applied since the last call (1: nothing was limited).
    float takeMinimumGain();
    static constexpr int kLatency = kLookahead - 1 + Oversampler4::kTaps / 2;

  private:
    float ceiling_;
    float release_; // per-frame rise of the gain towards 1
    Oversampler4 peakL_, peakR_;
    // Delay of the audio until its gain is known.
    static constexpr int kDelay = kLatency;
    std::array<float, kDelay> delayL_{}, delayR_{};
    int delayAt_ = 0;
    // The gain each frame needs, smoothed by a falling-fast, rising-slowly envelope.
    float envelope_ = 1.0f;
    // Running minimum of the needed gain over the lookahead (a monotonic queue in a ring).
    std::array<float, kLookahead> minValue_{};
    std::array<long long, kLookahead> minIndex_{};
    int minHead_ = 0, minSize_ = 0;
    long long frame_ = 0;
    // Running mean of the minimum over the lookahead: a ramp that reaches the needed gain as the peak does.
    std::array<float, kLookahead> mean_{};
    int meanAt_ = 0;
    double meanSum_ = kLookahead;
    float minGainSeen_ = 1.0f;
};

} // namespace voltikon::dsp
