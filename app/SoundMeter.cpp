/*
 * Measures a stereo recording and writes it as a WAV file. resampleTo48k brings other rates to the
 * 48 kHz that measure takes for granted in its filters, block lengths and seconds. measure leaves
 * the clipped count at 0, since clippedSamples works on the samples before resampling. Samples are
 * interleaved, left first, so frame i sits at 2i and 2i + 1.
 */
#include "SoundMeter.h"

#include "voltikon/platform/Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace voltikon::app {

namespace {

double db(double x) {
    return x > 0 ? 20.0 * std::log10(x) : -200.0;
}

} // namespace

std::vector<float> resampleTo48k(const std::vector<float>& in, int rate) {
    if (rate == 48000) return in;
    const std::size_t frames = in.size() / 2;
    const double ratio = 48000.0 / rate;
    const std::size_t outFrames = static_cast<std::size_t>(std::floor(double(frames) * ratio));
    std::vector<float> out(outFrames * 2, 0.0f);
    constexpr int kHalf = 24; // taps each side, in input samples
    // Going down in rate, the cut-off falls with the ratio to filter out what 48 kHz cannot hold:
    // 96000 gives 0.5 * 0.97 = 0.485 of the input's band. Going up, it stays at 0.97.
    const double cutoff = std::min(1.0, ratio) * 0.97;
    for (std::size_t o = 0; o < outFrames; ++o) {
        const double t = double(o) / ratio;
        const long long centre = static_cast<long long>(std::floor(t));
        double l = 0, r = 0, wsum = 0;
        for (long long k = centre - kHalf + 1; k <= centre + kHalf; ++k) {
            const double d = t - double(k);
            const double x = std::numbers::pi * d * cutoff;
            const double sinc = d == 0 ? 1.0 : std::sin(x) / x;
            const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * d / kHalf); // Hann
            const double c = sinc * w;
            // Summed before the range test, so taps beyond either end count as silence. Dividing
            // by wsum keeps a steady signal's level the same wherever t falls between input
            // samples, away from the ends.
            wsum += c;
            if (k < 0 || std::size_t(k) >= frames) continue;
            l += c * in[2 * std::size_t(k)];
            r += c * in[2 * std::size_t(k) + 1];
        }
        out[2 * o] = static_cast<float>(l / wsum);
        out[2 * o + 1] = static_cast<float>(r / wsum);
    }
    return out;
}

std::size_t clippedSamples(const std::vector<float>& stereo) {
    return static_cast<std::size_t>(
        std::count_if(stereo.begin(), stereo.end(), [](float x) { return std::fabs(x) >= 1.0f; }));
}

SoundFigures measure(const std::vector<float>& s) {
    SoundFigures f;
    const std::size_t frames = s.size() / 2;
    f.seconds = double(frames) / 48000.0;
    if (frames == 0) return f;

    // Loudness: mean squares of 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under the mean.
    dsp::Biquad sl = dsp::kWeightingShelf(48000), sr = sl, hl = dsp::kWeightingHighpass(48000), hr = hl;
    std::vector<double> energy(frames); // left and right summed
    for (std::size_t i = 0; i < frames; ++i) {
        // Each channel has its own filter copies, because a filter carries state from sample to
        // sample.
        const double l = hl(sl(s[2 * i])), r = hr(sr(s[2 * i + 1]));
        energy[i] = l * l + r * r;
    }
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        prefix[i + 1] = prefix[i] + energy[i];
    // 400 ms and 100 ms at 48 kHz. One second, 48000 frames, gives starts 0 to 28800 and so 7
    // blocks; under 19200 frames there are none and loudness keeps its -70.
    const std::size_t block = 19200, hop = 4800;
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= frames; start += hop)
        blocks.push_back((prefix[start + block] - prefix[start]) / double(block));
    auto lufs = [](double z) { return z > 0 ? -0.691 + 10.0 * std::log10(z) : -200.0; };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double z : blocks)
            if (lufs(z) > gate) {
                sum += z;
                ++n;
            }
        return n ? sum / double(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    // 0 means that no block passed the gate, and loudness keeps its default.
    if (absolute > 0) {
        const double relative = gatedMean(lufs(absolute) - 10.0);
        f.loudness = std::max(-70.0, lufs(relative));
    }

    dsp::Oversampler4 ol, orr;
    float peak = 0;
    double meanL = 0, meanR = 0, side = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, ol.push(s[2 * i]), orr.push(s[2 * i + 1])});
        meanL += s[2 * i];
        meanR += s[2 * i + 1];
        const double d = (double(s[2 * i]) - double(s[2 * i + 1])) * 0.5;
        side += d * d;
    }
    // The oversampler's output lags its input, so zeros push the last samples through; a peak at
    // the very end would be missed otherwise.
    for (int i = 0; i < dsp::Oversampler4::kTaps; ++i)
        peak = std::max({peak, ol.push(0.0f), orr.push(0.0f)});
    f.truePeak = db(peak);
    f.dc = db(std::max(std::fabs(meanL), std::fabs(meanR)) / double(frames));
    f.side = side > 0 ? db(std::sqrt(side / double(frames))) : -200.0;
    return f;
}

void writeWav(const std::filesystem::path& file, const std::vector<float>& stereo, int rate) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(stereo.size() * 4);
    out.write("RIFF", 4);
    // 36 is what follows this field besides the samples: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3); // IEEE float
    u16(2);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes a second: two channels of four bytes make 8 a frame, which is also the block size
    // written next.
    u32(static_cast<std::uint32_t>(rate) * 8);
    u16(8);
    u16(32);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(bytes));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

} // namespace voltikon::app
