// The sound queue between the mixer and the device: order kept, silence when dry, bounded delay, a fade
// rather than a step when it runs dry.
#include "device/SampleRing.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using voltikon::device::SampleRing;

TEST(SampleRing, PassesSamplesInOrderAndFillsSilenceWhenDry) {
    SampleRing ring(8, 8, 8);
    const float a[] = {1, 2, 3, 4, 5, 6};
    ring.push(a, 6);
    float out[4];
    ring.pop(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 2, 3, 4}));
    const float b[] = {7, 8, 9, 10}; // wraps around the end of the ring
    ring.push(b, 4);
    float rest[8];
    ring.pop(rest, 8);
    EXPECT_EQ(std::vector<float>(rest, rest + 8), (std::vector<float>{5, 6, 7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(ring.queued(), 0u);
}

TEST(SampleRing, KeepsTheDelayBoundedByDroppingTheOldestInPairs) {
    // Room for 16, but more than 10 waiting is cut back to the newest 4.
    SampleRing ring(16, 10, 4);
    std::vector<float> in(12);
    std::iota(in.begin(), in.end(), 1.0f);
    ring.push(in.data(), in.size());
    EXPECT_EQ(ring.queued(), 4u);
    float out[4];
    ring.pop(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{9, 10, 11, 12}));
    // Beyond the capacity in one push: the newest stay, still paired left and right.
    std::vector<float> many(36);
    std::iota(many.begin(), many.end(), 100.0f);
    ring.push(many.data(), many.size());
    ASSERT_EQ(ring.queued(), 4u);
    float last[4];
    ring.pop(last, 4);
    EXPECT_EQ(std::vector<float>(last, last + 4), (std::vector<float>{132, 133, 134, 135}));
}

// Running dry mid-wave: the output falls to silence over the fade, a step no larger than the wave's own, and
// comes back from silence the same way when samples arrive again.
TEST(SampleRing, FadesOutWhenDryAndBackInAfter) {
    constexpr std::size_t fade = 32;
    SampleRing ring(4096, 4096, 4096, fade);
    std::vector<float> wave(2 * 200);
    for (std::size_t f = 0; f < 200; ++f)
        wave[2 * f] = wave[2 * f + 1] = 0.8f * float(std::sin(0.05 * double(f) + 1.0));
    ring.push(wave.data(), wave.size());
    std::vector<float> out(2 * 300);
    ring.pop(out.data(), 2 * 150);             // into the middle of the wave
    ring.pop(out.data() + 2 * 150, 2 * 150);   // runs dry after 50 frames
    const float typical = 0.8f * 0.05f * 1.1f; // the wave's largest step
    float largest = 0;
    for (std::size_t i = 2; i < out.size(); ++i)
        largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
    EXPECT_LE(largest, typical) << "a step where the ring ran dry";
    EXPECT_GT(std::fabs(out[2 * 200]), 0.0f) << "no fade: it stopped dead";
    for (std::size_t i = 2 * (200 + fade); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "still sounding past the fade, at " << i;
    EXPECT_EQ(out[2 * 199], wave[2 * 199]) << "the queued samples play unchanged";

    // Samples again: they fade in rather than jumping from silence.
    const std::vector<float> loud(2 * 100, 0.8f);
    ring.push(loud.data(), loud.size());
    std::vector<float> back(2 * 100);
    ring.pop(back.data(), back.size());
    EXPECT_LE(back[0], 0.8f / fade * 1.5f);
    for (std::size_t i = 2; i < back.size(); ++i)
        EXPECT_LE(std::fabs(back[i] - back[i - 2]), 0.8f / fade * 1.5f) << i;
    EXPECT_EQ(back.back(), 0.8f);
}
