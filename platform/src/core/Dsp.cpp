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

Biquad Biquad::design(Kind kind, double freq, double q, double gainDb, int sampleRate) {
    const double w0 = 2.0 * std::numbers::pi * freq / sampleRate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
    case Kind::Lowpass:
        b0 = b2 = (1 - c) / 2;
        b1 = 1 - c;
        a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case Kind::Highpass:
        b0 = b2 = (1 + c) / 2;
        b1 = -(1 + c);
        a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case Kind::Bandpass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case Kind::Peaking:
        b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
        break;
    case Kind::HighShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * c + s);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - s);
        a0 = (A + 1) - (A - 1) * c + s;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - s;
        break;
    }
    }
    Biquad f;
    f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0, f.a1 = a1 / a0, f.a2 = a2 / a0;
    return f;
}

double Biquad::magnitude(double freq, int sampleRate) const {
    const double w = 2.0 * std::numbers::pi * freq / sampleRate;
    auto part = [&](double k0, double k1, double k2, double& re, double& im) {
        re = k0 + k1 * std::cos(w) + k2 * std::cos(2 * w);
        im = -k1 * std::sin(w) - k2 * std::sin(2 * w);
    };
    double nr, ni, dr, di;
    part(b0, b1, b2, nr, ni);
    part(1, a1, a2, dr, di);
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

// The standard gives these filters as coefficients at 48 kHz; as analogue prototypes (frequency, quality and
// gain fitted to them) through the bilinear transform they hold at any rate, and give those coefficients at
// 48 kHz.
Biquad kWeightingShelf(int sampleRate) {
    const double q = 0.7071752369554196, k = std::tan(std::numbers::pi * 1681.974450955533 / sampleRate);
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}
Biquad kWeightingHighpass(int sampleRate) {
    const double q = 0.5003270373238773, k = std::tan(std::numbers::pi * 38.13547087602444 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = 1.0, f.b1 = -2.0, f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

double clipLoudness(const std::vector<float>& mono, int sampleRate, bool loop) {
    const std::size_t n = mono.size();
    if (n == 0) return -200.0;
    const std::size_t block = static_cast<std::size_t>(sampleRate * 0.4);
    const std::size_t hop = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate * 0.01));
    Biquad shelf = kWeightingShelf(sampleRate), high = kWeightingHighpass(sampleRate);
    // A loop is filtered twice round and measured on the second: the filters' state is then the one it plays
    // with.
    std::vector<double> prefix(n + 1, 0.0);
    for (int round = loop ? 0 : 1; round < 2; ++round)
        for (std::size_t i = 0; i < n; ++i) {
            const double y = high(shelf(mono[i]));
            if (round == 1) prefix[i + 1] = prefix[i] + y * y;
        }
    auto lufs = [](double z) { return z > 0 ? -0.691 + 10.0 * std::log10(z) : -200.0; };
    // Energy of the window starting at `start`, wrapping round a loop and silent past a one-shot's end.
    auto window = [&](std::size_t start) {
        double sum = 0;
        std::size_t left = block, at = start;
        while (left > 0 && (loop || at < n)) {
            const std::size_t p = at % n, take = std::min(left, n - p);
            sum += prefix[p + take] - prefix[p];
            left -= take;
            at += take;
        }
        return sum / double(block);
    };
    if (!loop) {
        double loudest = 0;
        for (std::size_t start = 0; start < n; start += hop)
            loudest = std::max(loudest, window(start));
        return lufs(loudest);
    }
    std::vector<double> blocks;
    for (std::size_t start = 0; start < n; start += hop * 10)
        blocks.push_back(window(start));
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t count = 0;
        for (double z : blocks)
            if (lufs(z) > gate) sum += z, ++count;
        return count ? sum / double(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -200.0;
    return lufs(gatedMean(lufs(absolute) - 10.0));
}

} // namespace voltikon::dsp
