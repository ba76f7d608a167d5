#include "voltikon/platform/Dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voltikon::dsp {

namespace {

// A windowed-sinc low-pass at the original Nyquist, split into the four phases of the oversampled grid.
struct Phases {
    std::array<std::array<float, Oversampler4::kTaps>, 4> coeff{};
    Phases() {
        constexpr int n = Oversampler4::kTaps * 4;
        for (int i = 0; i < n; ++i) {
            const double t = (i - (n - 1) / 2.0) / 4.0; // in input samples
            const double sinc = t == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / n) +
                             0.08 * std::cos(4 * std::numbers::pi * (i + 0.5) / n); // Blackman
            coeff[i % 4][i / 4] = static_cast<float>(sinc * w);
        }
        // Each phase passes a constant unchanged.
        for (auto& phase : coeff) {
            double sum = 0;
            for (float c : phase)
                sum += c;
            for (float& c : phase)
                c = static_cast<float>(c / sum);
        }
    }
};

const Phases& phases() {
    static const Phases p;
    return p;
}

} // namespace

Oversampler4::Oversampler4() {
    phases();
}

void Oversampler4::reset() {
    history_.fill(0.0f);
    at_ = 0;
}

float Oversampler4::push(float x) {
    history_[at_] = x;
    at_ = (at_ + 1) % kTaps;
    const auto& p = phases().coeff;
    // The four points lie between the samples kTaps / 2 and kTaps / 2 - 1 pushes ago; the first of those
    // samples counts as it stands.
    float peak = std::fabs(history_[(at_ + kTaps / 2 - 1) % kTaps]);
    for (int phase = 0; phase < 4; ++phase) {
        float y = 0.0f;
        // Oldest sample first, as the filter's taps run.
        for (int k = 0; k < kTaps; ++k)
            y += p[phase][k] * history_[(at_ + k) % kTaps];
        peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

TruePeakLimiter::TruePeakLimiter(float ceiling, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling), release_(1.0f / std::max(1.0f, releaseSeconds * static_cast<float>(sampleRate))) {
    reset();
}

void TruePeakLimiter::reset() {
    peakL_.reset();
    peakR_.reset();
    delayL_.fill(0.0f);
    delayR_.fill(0.0f);
    delayAt_ = 0;
    envelope_ = 1.0f;
    minHead_ = minSize_ = 0;
    frame_ = 0;
    mean_.fill(1.0f);
    meanAt_ = 0;
    meanSum_ = kLookahead;
    minGainSeen_ = 1.0f;
}

float TruePeakLimiter::takeMinimumGain() {
    const float g = minGainSeen_;
    minGainSeen_ = 1.0f;
    return g;
}

void TruePeakLimiter::process(float& left, float& right) {
    // The peak around the sample Oversampler4::kTaps / 2 frames back, and the gain it needs.
    const float peak = std::max(peakL_.push(left), peakR_.push(right));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    envelope_ = std::min(need, std::min(1.0f, envelope_ + release_));

    // Minimum over the last kLookahead frames.
    while (minSize_ > 0 && minValue_[(minHead_ + minSize_ - 1) % kLookahead] >= envelope_)
        --minSize_;
    minValue_[(minHead_ + minSize_) % kLookahead] = envelope_;
    minIndex_[(minHead_ + minSize_) % kLookahead] = frame_;
    ++minSize_;
    while (minIndex_[minHead_] <= frame_ - kLookahead) {
        minHead_ = (minHead_ + 1) % kLookahead;
        --minSize_;
    }
    const float windowMin = minValue_[minHead_];
    ++frame_;

    // Mean of that minimum over the last kLookahead frames: never above the need of any frame in the
    // window, and smooth.
    meanSum_ += windowMin - mean_[meanAt_];
    mean_[meanAt_] = windowMin;
    meanAt_ = (meanAt_ + 1) % kLookahead;
    const float gain = std::min(1.0f, static_cast<float>(meanSum_ / kLookahead));
    minGainSeen_ = std::min(minGainSeen_, gain);

    // The audio waits for its gain: the frame whose peak entered kLookahead - 1 frames ago, which itself
    // lagged the input by the oversampler's half length.
    const float outL = delayL_[delayAt_], outR = delayR_[delayAt_];
    delayL_[delayAt_] = left;
    delayR_[delayAt_] = right;
    delayAt_ = (delayAt_ + 1) % kDelay;
    left = outL * gain;
    right = outR * gain;
}

} // namespace voltikon::dsp
