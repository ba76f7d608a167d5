#pragma once
// Measures a recording of the mixer's output: what a player hears, in the figures a mastering engineer reads.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace voltikon::app {

struct SoundFigures {
    double seconds = 0;
    double loudness = -70;   // integrated, LUFS (gated; -70 when nothing passes the gate)
    double truePeak = -200;  // dBTP, four times oversampled
    std::size_t clipped = 0; // samples at or past full scale
    double dc = -200;        // the larger channel mean, dBFS
    double side = -200;      // RMS of (left - right) / 2, dBFS: -200 when both channels are the same
};

// Stereo interleaved samples at `rate` to 48 kHz (windowed-sinc; the loudness filters are defined there).
std::vector<float> resampleTo48k(const std::vector<float>& stereo, int rate);
// Figures of stereo interleaved samples at 48 kHz.
SoundFigures measure(const std::vector<float>& stereo48);
// Counted on the samples as the device gets them, before any resampling.
std::size_t clippedSamples(const std::vector<float>& stereo);
// A 32-bit float stereo WAV file; throws std::runtime_error naming the file when it cannot be written.
void writeWav(const std::filesystem::path& file, const std::vector<float>& stereo, int rate);

} // namespace voltikon::app
