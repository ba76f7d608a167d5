#pragma once
// Small signal-processing pieces the mixer and the sound report share.
#include <array>
#include <cstddef>
#include <vector>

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

// A second-order filter section (direct form I, in double: the loudness filters sit near DC, where single
// precision drifts). The designs are the usual audio-cookbook ones.
struct Biquad {
    enum class Kind { Lowpass, Highpass, Bandpass, Peaking, HighShelf };
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // freq in Hz, q the quality; gainDb only for the peaking and shelving kinds. A band-pass has a gain of 1
    // (0 dB) at its centre.
    static Biquad design(Kind kind, double freq, double q, double gainDb, int sampleRate);
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void reset() { x1 = x2 = y1 = y2 = 0; }
    // The magnitude of the response at freq, from the coefficients.
    double magnitude(double freq, int sampleRate) const;
};

// The loudness standard's K weighting (a high shelf for the head, then a high-pass) at any rate.
Biquad kWeightingShelf(int sampleRate);
Biquad kWeightingHighpass(int sampleRate);

// Loudness of one mono clip in LUFS, K-weighted as the loudness standard weighs a channel. A one-shot is as
// loud as its loudest 400 ms (a short click is heard over that window, so it counts as spread over it); a
// loop is measured as it plays, round and round: the gated mean of its 400 ms blocks. -200 for silence.
double clipLoudness(const std::vector<float>& mono, int sampleRate, bool loop);

} // namespace voltikon::dsp
